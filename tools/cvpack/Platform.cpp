// The two things cvpack needs from the operating system beyond standard C++: its own path
// (to find the runtime installed beside it) and an untranslated standard output.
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

}  // namespace cvpack
