// The console host's file system, clock, environment and locale: the standard library
// (and, on POSIX systems, the C library's locale tables).  A backslash in a file name is
// a directory separator here too, so that scripts written for Windows run unchanged.
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "ConsoleHost.h"
#include "functions/DateTime.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>
#endif

namespace cv {
namespace {

namespace fs = std::filesystem;

fs::path LocalPath(const std::string& name) {
#ifdef _WIN32
  return fs::path(name);
#else
  std::string s = name;
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return fs::path(s);
#endif
}

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(::getpid());
#endif
}

HostOutcome Outcome(bool done) { return done ? HostOutcome::Done : HostOutcome::Failed; }

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec));
}

bool IsWritable(const fs::file_status& status) {
  return (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

std::FILE* OpenFile(const fs::path& p, bool create) {
#ifdef _WIN32
  if (!create) return _wfopen(p.c_str(), L"rb");
  const int fd =
      _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  return fd < 0 ? nullptr : _fdopen(fd, "wb");
#else
  if (!create) return std::fopen(p.c_str(), "rb");
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  return fd < 0 ? nullptr : ::fdopen(fd, "wb");
#endif
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueStdFile = std::unique_ptr<std::FILE, FileCloser>;

// Every byte of the source into the open file; false at the first failed read or write.
bool CopyBytes(std::FILE* from, std::FILE* to) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), from);
    if (got > 0 && std::fwrite(buffer.data(), 1, got, to) != got) return false;
    if (got < buffer.size()) return !std::ferror(from) && std::feof(from);
  }
}

// A new file beside the target (its name, with a dot in front and the process's number
// behind) holding the source's bytes; empty, and nothing left behind, when anything failed.
fs::path CopyBeside(const fs::path& source, const fs::path& target) {
  UniqueStdFile in(OpenFile(source, false));
  if (!in) return {};
  const std::string stem = "." + target.filename().string() + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path temp = target.parent_path() /
                    (stem + std::to_string(ProcessId()) + "-" + std::to_string(attempt) + ".tmp");
    UniqueStdFile out(OpenFile(temp, true));
    if (!out) {
      if (errno == EEXIST) continue;
      return {};
    }
    const bool copied = CopyBytes(in.get(), out.get());
    const bool closed = std::fclose(out.release()) == 0;
    if (copied && closed) return temp;
    std::error_code ec;
    fs::remove(temp, ec);
    return {};
  }
  return {};
}

std::tm LocalTm(std::time_t t) {
  std::tm out{};
#ifdef _WIN32
  localtime_s(&out, &t);
#else
  localtime_r(&t, &out);
#endif
  return out;
}

CivilTime FromTm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

#ifndef _WIN32
// A strftime format of the C library in the format codes of @DATETIME.
std::string FromStrftime(std::string_view f) {
  std::string out;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%' || i + 1 >= f.size()) {
      if (f[i] == '\'' || f[i] == '"' || (f[i] >= 'A' && f[i] <= 'z')) {
        out += '"';
        out += f[i];
        out += '"';
      } else {
        out += f[i];
      }
      continue;
    }
    char c = f[++i];
    if (c == 'E' || c == 'O') {
      if (i + 1 >= f.size()) break;
      c = f[++i];
    }
    switch (c) {
      case 'd':
        out += "dd";
        break;
      case 'e':
        out += "d";
        break;
      case 'm':
        out += "mm";
        break;
      case 'y':
        out += "yy";
        break;
      case 'Y':
        out += "yyyy";
        break;
      case 'H':
        out += "hh";
        break;
      case 'I':
        out += "hh";
        break;
      case 'M':
        out += "nn";
        break;
      case 'S':
        out += "ss";
        break;
      case 'p':
        out += "ampm";
        break;
      case 'a':
        out += "ddd";
        break;
      case 'A':
        out += "dddd";
        break;
      case 'b':
      case 'h':
        out += "mmm";
        break;
      case 'B':
        out += "mmmm";
        break;
      case 'D':
        out += "mm/dd/yy";
        break;
      case 'T':
        out += "hh:nn:ss";
        break;
      case 'R':
        out += "hh:nn";
        break;
      case 'r':
        out += "hh:nn:ss ampm";
        break;
      case '%':
        out += '%';
        break;
      default:
        break;
    }
  }
  return out;
}

// The first character of a date format that is neither a code nor a blank.
char SeparatorOf(std::string_view f, char fallback) {
  for (size_t i = 0; i + 1 < f.size(); ++i) {
    if (f[i] == '%') {
      ++i;
      continue;
    }
    if (f[i] != ' ') return f[i];
  }
  return fallback;
}
#endif

}  // namespace

LocaleConventions ConsoleHost::ReadLocale() {
  LocaleConventions loc;
  if (std::setlocale(LC_NUMERIC, "")) {
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0]) loc.decimalSeparator = point[0];
  }
  std::setlocale(LC_NUMERIC, "C");
#ifndef _WIN32
  if (std::setlocale(LC_TIME, "")) {
    const std::string date = nl_langinfo(D_FMT);
    const std::string time = nl_langinfo(T_FMT);
    loc.dateSeparator = SeparatorOf(date, '/');
    loc.timeSeparator = SeparatorOf(time, ':');
    loc.shortDateFormat = FromStrftime(date);
    loc.longTimeFormat = FromStrftime(time);
    const bool twelveHours = loc.longTimeFormat.find("ampm") != std::string::npos;
    loc.shortTimeFormat = twelveHours ? "hh:nn ampm" : "hh:nn";
    loc.amDesignator = nl_langinfo(AM_STR);
    loc.pmDesignator = nl_langinfo(PM_STR);
    for (int i = 0; i < 7; ++i) {
      loc.shortDayNames[static_cast<size_t>(i)] = nl_langinfo(static_cast<nl_item>(ABDAY_1 + i));
      loc.longDayNames[static_cast<size_t>(i)] = nl_langinfo(static_cast<nl_item>(DAY_1 + i));
    }
    for (int i = 0; i < 12; ++i) {
      loc.shortMonthNames[static_cast<size_t>(i)] = nl_langinfo(static_cast<nl_item>(ABMON_1 + i));
      loc.longMonthNames[static_cast<size_t>(i)] = nl_langinfo(static_cast<nl_item>(MON_1 + i));
    }
  }
  std::setlocale(LC_TIME, "C");
#endif
  return loc;
}

bool ConsoleHost::LocalNow(CivilTime& now) {
  now = FromTm(LocalTm(std::time(nullptr)));
  return true;
}

HostOutcome ConsoleHost::EnvironmentValue(const std::string& name, std::string& value) {
  const char* v = name.empty() ? nullptr : std::getenv(name.c_str());
  value = v ? v : "";
  return HostOutcome::Done;
}

// The runtime's copy keeps the permissions and the last-write time, and refuses a
// read-only target and the source itself.  The bytes go into a new file beside the target
// first, which takes the target's name only when every read and write succeeded: a source
// that fails to read (files of the proc file system such as /proc/self/mem report a size of
// 0 and fail on their first read) leaves the target as it was.
HostOutcome ConsoleHost::CopyOneFile(const std::string& from, const std::string& to,
                                     bool keepExisting) {
  std::error_code ec;
  const fs::path source = LocalPath(from), target = LocalPath(to);
  if (!IsFile(source)) return HostOutcome::Failed;
  const fs::file_status existing = fs::status(target, ec);
  if (fs::exists(existing) && (keepExisting || !fs::is_regular_file(existing) ||
                               !IsWritable(existing) || fs::equivalent(source, target, ec)))
    return HostOutcome::Failed;
  const fs::path temp = CopyBeside(source, target);
  if (temp.empty()) return HostOutcome::Failed;
  fs::last_write_time(temp, fs::last_write_time(source, ec), ec);
  if (!ec) fs::permissions(temp, fs::status(source, ec).permissions(), ec);
  if (!ec) fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return HostOutcome::Failed;
  }
  return HostOutcome::Done;
}

HostOutcome ConsoleHost::RenameFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  const fs::path source = LocalPath(from), target = LocalPath(to);
  // The system's move never replaces an existing file.
  if (!fs::exists(fs::symlink_status(source, ec)) || fs::exists(fs::symlink_status(target, ec)))
    return HostOutcome::Failed;
  fs::rename(source, target, ec);
  return Outcome(!ec);
}

HostOutcome ConsoleHost::RemoveFile(const std::string& name) {
  std::error_code ec;
  const fs::path p = LocalPath(name);
  if (!IsFile(p)) return HostOutcome::Failed;
  // A read-only file is not deleted.
  if ((fs::status(p, ec).permissions() & fs::perms::owner_write) == fs::perms::none)
    return HostOutcome::Failed;
  return Outcome(fs::remove(p, ec) && !ec);
}

HostOutcome ConsoleHost::UpdateFileStamp(const std::string& name, const ValueChange& change) {
  const fs::path p = LocalPath(name);
  // Opened for writing, as the runtime does: a file that cannot be written fails.
  {
    std::ofstream probe(p, std::ios::binary | std::ios::in | std::ios::out);
    if (!probe || !IsFile(p)) return HostOutcome::Failed;
  }
  std::error_code ec;
  auto written = fs::last_write_time(p, ec);
  if (ec) return HostOutcome::Failed;
  const auto sys = std::chrono::file_clock::to_sys(written);
  const uint32_t stamp =
      PackFileDateTime(FromTm(LocalTm(std::chrono::system_clock::to_time_t(sys))));
  std::optional<CivilTime> t = UnpackFileDateTime(change(stamp));
  if (!t) return HostOutcome::Failed;
  std::tm tm{};
  tm.tm_year = t->year - 1900, tm.tm_mon = t->month - 1, tm.tm_mday = t->day;
  tm.tm_hour = t->hour, tm.tm_min = t->minute, tm.tm_sec = t->second, tm.tm_isdst = -1;
  const std::time_t when = std::mktime(&tm);
  if (when == static_cast<std::time_t>(-1)) return HostOutcome::Failed;
  const auto file = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when));
  fs::last_write_time(p, file, ec);
  return Outcome(!ec);
}

bool ConsoleHost::ReadWholeFile(const std::string& name, std::string& data) {
  return Host::ReadWholeFile(LocalPath(name).string(), data);
}

bool ConsoleHost::WriteWholeFile(const std::string& name, std::string_view data) {
  return Host::WriteWholeFile(LocalPath(name).string(), data);
}

HostOutcome ConsoleHost::MakeDirectory(const std::string& path) {
  std::error_code ec;
  return Outcome(fs::create_directory(LocalPath(path), ec) && !ec);
}

HostOutcome ConsoleHost::ChangeDirectory(const std::string& path) {
  std::error_code ec;
  fs::current_path(LocalPath(path), ec);
  return Outcome(!ec);
}

HostOutcome ConsoleHost::RemoveEmptyDirectory(const std::string& path) {
  std::error_code ec;
  const fs::path p = LocalPath(path);
  // Never a file, never a directory with anything in it.
  if (!fs::is_directory(fs::symlink_status(p, ec)) || !fs::is_empty(p, ec) || ec)
    return HostOutcome::Failed;
  return Outcome(fs::remove(p, ec) && !ec);
}

}  // namespace cv
