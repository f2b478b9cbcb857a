// Reading the desktop beside the program under test: another program's edit text and
// window state, the pointer and the foreground window.  These let a scenario check,
// independently of the runtime, what the runtime did to other programs' windows.
#include "Drive.h"

namespace drive {
namespace {

constexpr DWORD kPollMs = 20;

struct AnySearch {
  const Target* target;
  HWND found = nullptr;
};

// Top-level windows of that caption (and process, when given), shown or hidden.
BOOL CALLBACK SearchAny(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<AnySearch*>(param);
  const Target& t = *search->target;
  if (t.pid != 0) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != t.pid) return TRUE;
  }
  if (!t.className.empty() && !IEquals(ClassOf(hwnd), t.className)) return TRUE;
  char caption[512] = "";
  GetWindowTextA(hwnd, caption, sizeof caption);
  if (t.caption != caption) return TRUE;
  search->found = hwnd;
  return FALSE;
}

HWND WaitForAny(const Options& o) {
  const DWORD start = GetTickCount();
  for (;;) {
    AnySearch search{&o.target};
    EnumWindows(SearchAny, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (GetTickCount() - start >= o.target.timeoutMs) break;
    Sleep(kPollMs);
  }
  Fail(Format("no window \"%s\" after %lu ms", o.target.caption.c_str(), o.target.timeoutMs));
  return nullptr;
}

BOOL CALLBACK FirstEdit(HWND hwnd, LPARAM param) {
  if (!IEquals(ClassOf(hwnd), "Edit")) return TRUE;
  *reinterpret_cast<HWND*>(param) = hwnd;
  return FALSE;
}

}  // namespace

// edittext CAPTION: "text TEXT", the text of the window's first edit control.
int EditText(const Options& o) {
  HWND top = WaitFor(o);
  if (!top) return 1;
  HWND edit = nullptr;
  EnumChildWindows(top, FirstEdit, reinterpret_cast<LPARAM>(&edit));
  if (!edit) return Fail("the window has no edit control");
  std::string text;
  if (!ReadWindowText(edit, text, o.target.timeoutMs))
    return Fail("the edit control gives no answer to WM_GETTEXT");
  PrintLine("text " + OneLine(text));
  return 0;
}

// winstate CAPTION: the window's state, also while it is hidden or minimised.
int WinState(const Options& o) {
  HWND hwnd = WaitForAny(o);
  if (!hwnd) return 1;
  RECT r{};
  GetWindowRect(hwnd, &r);
  const char* state = IsIconic(hwnd) ? "minimized" : IsZoomed(hwnd) ? "maximized" : "normal";
  const bool topmost = (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  PrintLine(Format("visible %d", IsWindowVisible(hwnd) ? 1 : 0));
  PrintLine(Format("state %s", state));
  PrintLine(Format("topmost %d", topmost ? 1 : 0));
  PrintLine(Format("at %ld %ld", r.left, r.top));
  PrintLine(Format("size %ld %ld", r.right - r.left, r.bottom - r.top));
  PrintLine(Format("handle %ld", static_cast<long>(reinterpret_cast<intptr_t>(hwnd))));
  return 0;
}

// mousepos: "mouse X Y", the pointer's place on the screen.
int MousePos(const Options&) {
  POINT p{};
  GetCursorPos(&p);
  PrintLine(Format("mouse %ld %ld", p.x, p.y));
  return 0;
}

// foreground: "foreground CLASS CAPTION" of the window that has the keyboard.
int Foreground(const Options&) {
  HWND hwnd = GetForegroundWindow();
  if (!hwnd) {
    PrintLine("foreground none");
    return 0;
  }
  char caption[512] = "";
  GetWindowTextA(hwnd, caption, sizeof caption);
  PrintLine(Format("foreground %s %s", ClassOf(hwnd).c_str(), caption));
  return 0;
}

}  // namespace drive
