// The three things cvpack needs from the operating system beyond standard C++: its own path
// (to find the runtime installed beside it), an untranslated standard output, and the
// identity of a file whatever name it is reached by.
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "Errors.h"
#include "Files.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace cvpack {

fs::path ExecutablePath(const char* argv0) {
  std::error_code ec;
#ifdef _WIN32
  wchar_t buffer[32768];
  DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  if (n > 0 && n < std::size(buffer)) return fs::path(std::wstring(buffer, n));
#else
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
#endif
  // Without the system's answer: argv[0] when it names a path (a bare name was found
  // through PATH, which is not searched here).
  if (argv0 == nullptr) return {};
  fs::path given(argv0);
  if (!given.has_parent_path()) return {};
  fs::path full = fs::absolute(given, ec);
  return ec ? fs::path() : full;
}

void WriteStdout(std::string_view text) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    Fail("cannot write to standard output");
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
#ifdef _WIN32
  // The volume's serial number and the file index; opening for attributes only works on
  // files that others hold open, and directories need backup semantics.
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  BOOL ok = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
#else
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
#endif
}

}  // namespace cvpack
