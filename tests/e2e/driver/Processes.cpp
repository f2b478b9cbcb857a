// Facts about the process behind a window: its priority class and its window state.
#include "Drive.h"

namespace drive {

// priority CAPTION: prints "priority N", the priority class of the process that owns
// the window (32 normal, 64 idle, 128 high, 256 real-time, 16384 below normal, 32768
// above normal).
int Priority(const Options& o) {
  HWND top = WaitFor(o);
  if (!top) return 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(top, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return Fail(Format("cannot open process %lu (error %lu)", pid, GetLastError()));
  DWORD priority = GetPriorityClass(process);
  CloseHandle(process);
  if (priority == 0) return Fail(Format("no priority class for process %lu", pid));
  PrintLine(Format("priority %lu", priority));
  return 0;
}

// showstate CAPTION: prints "showstate normal|minimized|maximized" for the window.
int ShowState(const Options& o) {
  HWND top = WaitFor(o);
  if (!top) return 1;
  const char* state = IsIconic(top) ? "minimized" : IsZoomed(top) ? "maximized" : "normal";
  PrintLine(Format("showstate %s", state));
  return 0;
}

}  // namespace drive
