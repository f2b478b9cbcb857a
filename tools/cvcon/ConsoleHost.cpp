// Console host of the language core.
#include "ConsoleHost.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <thread>

#include "interp/Scanner.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/resource.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cv {

void ConsoleHost::ProcessMessages(Interp& in) { SetLinesToHostCall(in, INT32_MAX); }

// glibc's allocator keeps the top of its heap up to a threshold that grows with the
// blocks it has seen; malloc_trim hands it back.  Other C libraries (the Windows heap)
// give large blocks back when they are freed.
void ConsoleHost::ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void ConsoleHost::Sleep(int32_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t ConsoleHost::TickCount() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int32_t ConsoleHost::ShowMessageBox(Interp&, const std::string&, const std::string& text, uint16_t,
                                    BoxKind kind) {
  return boxes_.ShowBox(text, kind);
}

bool ConsoleHost::ShowInputDialog(Interp&, const std::string&, const std::string& prompt,
                                  std::string& value, bool) {
  return boxes_.ShowInput(prompt, value);
}

bool ConsoleHost::ExistingFullPath(const std::string& name, std::string& fullPath) {
  std::error_code ec;
  std::filesystem::path p(name);
  if (name.empty() || !std::filesystem::exists(p, ec) || std::filesystem::is_directory(p, ec)) {
    return false;
  }
  fullPath = std::filesystem::absolute(p, ec).lexically_normal().string();
  return !ec;
}

void ConsoleHost::SetPriorityClass(int32_t priorityClass) {
#ifdef _WIN32
  ::SetPriorityClass(GetCurrentProcess(), static_cast<DWORD>(priorityClass));
#else
  int nice = 0;
  switch (priorityClass) {
    case 64:
      nice = 19;
      break;
    case 128:
      nice = -10;
      break;
    case 256:
      nice = -20;
      break;
    default:
      break;
  }
  setpriority(PRIO_PROCESS, 0, nice);  // failure (no right to raise it) is silent
#endif
}

}  // namespace cv
