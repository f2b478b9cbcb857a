// Files, directories, clock, environment and regional settings on Win32.
#include "host/HostFiles.h"

#include <vector>

#include "win/Handles.h"

namespace cv::host::files {
namespace {

HostOutcome Outcome(BOOL done) { return done ? HostOutcome::Done : HostOutcome::Failed; }

std::string LocaleText(LCTYPE what, const char* fallback) {
  char buffer[256] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, what, buffer, sizeof buffer) > 1) return buffer;
  return fallback;
}

// A date picture of the system: day, month and year letters mean the same in the format
// codes; the era (g) has no code and is left out.
std::string FromDatePicture(const std::string& picture) {
  std::string out;
  char quote = 0;
  for (char c : picture) {
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'') quote = c;
    if (c == 'g') continue;
    out += c;
  }
  return out;
}

// A time picture of the system: minutes (m) become n, the marker (t, tt) the locale's
// designator; H and h are both hours (the clock follows from the designator).
std::string FromTimePicture(const std::string& picture) {
  std::string out;
  char quote = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '\'':
        quote = c;
        out += c;
        break;
      case 'm':
      case 'M':
        out += 'n';
        break;
      case 'H':
        out += 'h';
        break;
      case 't':
        if (i + 1 < picture.size() && picture[i + 1] == 't') ++i;
        out += "ampm";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// The time picture without seconds, for systems that have no short time setting.
std::string WithoutSeconds(const std::string& picture, char separator) {
  std::string out = picture;
  size_t s = out.find('s');
  if (s == std::string::npos) return out;
  size_t from = s;
  if (from > 0 && out[from - 1] == separator) --from;
  size_t to = s;
  while (to < out.size() && out[to] == 's') ++to;
  out.erase(from, to - from);
  return out;
}

// The directory part of a file name with its separator, for a file beside it; "." when
// there is none.
std::string DirectoryOf(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? std::string(".") : name.substr(0, cut + 1);
}

// Whether `other` names the file that `info` describes.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& info, const std::string& other) {
  win::UniqueFile o(CreateFileA(other.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION otherInfo{};
  return o && GetFileInformationByHandle(o.get(), &otherInfo) &&
         otherInfo.dwVolumeSerialNumber == info.dwVolumeSerialNumber &&
         otherInfo.nFileIndexHigh == info.nFileIndexHigh &&
         otherInfo.nFileIndexLow == info.nFileIndexLow;
}

// Every byte of the source into the open file; false at the first failed read or write.
bool CopyBytes(HANDLE source, HANDLE target) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
      return false;
    if (got == 0) return true;
    for (DWORD done = 0; done < got;) {
      DWORD put = 0;
      if (!WriteFile(target, buffer.data() + done, got - done, &put, nullptr) || put == 0)
        return false;
      done += put;
    }
  }
}

// Fills the new file `temp` from the source and gives it the source's last-write time.
bool FillCopy(HANDLE source, const std::string& temp, const FILETIME& written) {
  win::UniqueFile file(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && CopyBytes(source, file.get()) &&
         SetFileTime(file.get(), nullptr, nullptr, &written);
}

}  // namespace

LocaleConventions ReadUserLocale() {
  LocaleConventions loc;
  loc.decimalSeparator = LocaleText(LOCALE_SDECIMAL, ".")[0];
  loc.dateSeparator = LocaleText(LOCALE_SDATE, "/")[0];
  loc.timeSeparator = LocaleText(LOCALE_STIME, ":")[0];
  loc.shortDateFormat = FromDatePicture(LocaleText(LOCALE_SSHORTDATE, "M/d/yyyy"));
  loc.longDateFormat = FromDatePicture(LocaleText(LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"));
  const std::string longTime = LocaleText(LOCALE_STIMEFORMAT, "h:mm:ss tt");
  loc.longTimeFormat = FromTimePicture(longTime);
  constexpr LCTYPE kShortTime = 0x79;  // LOCALE_SSHORTTIME, not in every header
  loc.shortTimeFormat =
      FromTimePicture(LocaleText(kShortTime, WithoutSeconds(longTime, loc.timeSeparator).c_str()));
  loc.amDesignator = LocaleText(LOCALE_S1159, "");
  loc.pmDesignator = LocaleText(LOCALE_S2359, "");
  // The system counts the days from Monday (1) to Sunday (7); the conventions from Sunday.
  for (int i = 0; i < 7; ++i) {
    const size_t day = static_cast<size_t>((i + 1) % 7);
    loc.longDayNames[day] = LocaleText(static_cast<LCTYPE>(LOCALE_SDAYNAME1 + i), "");
    loc.shortDayNames[day] = LocaleText(static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + i), "");
  }
  for (int i = 0; i < 12; ++i) {
    loc.longMonthNames[static_cast<size_t>(i)] =
        LocaleText(static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + i), "");
    loc.shortMonthNames[static_cast<size_t>(i)] =
        LocaleText(static_cast<LCTYPE>(LOCALE_SABBREVMONTHNAME1 + i), "");
  }
  return loc;
}

CivilTime LocalNow() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

HostOutcome EnvironmentValue(const std::string& name, std::string& value) {
  value.clear();
  std::vector<char> buffer(256);
  DWORD n = GetEnvironmentVariableA(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n > 0 && n < buffer.size()) value.assign(buffer.data(), n);
  return HostOutcome::Done;
}

// The system's copy keeps the attributes and the last-write time, and refuses a read-only
// target and the source itself.  Here the bytes go into a new file beside the target first,
// which takes the target's name only when every read and write succeeded: a source that
// fails to read (some files of Linux's proc file system seen through Wine report a size of 0
// and fail on their first read) leaves the target as it was.
HostOutcome CopyOneFile(const std::string& from, const std::string& to, bool keepExisting) {
  win::UniqueFile source(CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!source || !GetFileInformationByHandle(source.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return HostOutcome::Failed;
  const DWORD existing = GetFileAttributesA(to.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES &&
      (keepExisting || (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ||
       SameFile(info, to)))
    return HostOutcome::Failed;
  char temp[MAX_PATH] = {};
  if (!GetTempFileNameA(DirectoryOf(to).c_str(), "cvc", 0, temp)) return HostOutcome::Failed;
  const DWORD keptAttributes = info.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_NORMAL};
  const bool done =
      FillCopy(source.get(), temp, info.ftLastWriteTime) &&
      SetFileAttributesA(temp, keptAttributes ? keptAttributes : FILE_ATTRIBUTE_NORMAL) &&
      MoveFileExA(temp, to.c_str(), keepExisting ? 0 : MOVEFILE_REPLACE_EXISTING);
  if (!done) {
    SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temp);
  }
  return done ? HostOutcome::Done : HostOutcome::Failed;
}

HostOutcome RenameFile(const std::string& from, const std::string& to) {
  return Outcome(MoveFileA(from.c_str(), to.c_str()));
}

HostOutcome RemoveFile(const std::string& name) { return Outcome(DeleteFileA(name.c_str())); }

HostOutcome UpdateFileStamp(const std::string& name, const ValueChange& change) {
  win::UniqueFile file(CreateFileA(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return HostOutcome::Failed;
  FILETIME written{}, local{};
  WORD date = 0, time = 0;
  if (GetFileTime(file.get(), nullptr, nullptr, &written) &&
      FileTimeToLocalFileTime(&written, &local)) {
    FileTimeToDosDateTime(&local, &date, &time);
  }
  const uint32_t stamp = change(static_cast<uint32_t>(date) << 16 | time);
  FILETIME newLocal{}, newTime{};
  const BOOL ok = DosDateTimeToFileTime(static_cast<WORD>(stamp >> 16),
                                        static_cast<WORD>(stamp & 0xFFFF), &newLocal) &&
                  LocalFileTimeToFileTime(&newLocal, &newTime) &&
                  SetFileTime(file.get(), nullptr, nullptr, &newTime);
  return Outcome(ok);
}

HostOutcome UpdateFileAttributes(const std::string& name, const ValueChange& change) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return HostOutcome::Failed;
  return Outcome(SetFileAttributesA(name.c_str(), change(attributes)));
}

HostOutcome MakeDirectory(const std::string& path) {
  return Outcome(CreateDirectoryA(path.c_str(), nullptr));
}

HostOutcome ChangeDirectory(const std::string& path) {
  return Outcome(SetCurrentDirectoryA(path.c_str()));
}

HostOutcome RemoveEmptyDirectory(const std::string& path) {
  return Outcome(RemoveDirectoryA(path.c_str()));
}

}  // namespace cv::host::files
