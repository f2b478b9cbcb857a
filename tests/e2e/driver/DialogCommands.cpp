// Reading a dialog window as a whole: every control with what a user can see of it
// (controls), the window's own frame and state (window) and where the keyboard is
// (focused).  All of it is read across processes, with messages that carry no
// pointers or whose pointers Wine copies between processes.
// clang-format off
#include "Drive.h"  // first: windows.h before the other Windows headers
#include <commctrl.h>
// clang-format on

namespace drive {
namespace {

constexpr UINT kSendTimeoutMs = 10000;

// Set when a question below went unanswered: what was printed then is not what the
// program holds, and the command fails.
bool unanswered = false;

// SendMessage that waits for a busy program (10 s at most; the answer is then 0 and
// unanswered is set).
LRESULT Ask(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, bool wide = false) {
  DWORD_PTR result = 0;
  LRESULT sent = wide ? SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL,
                                            kSendTimeoutMs, &result)
                      : SendMessageTimeoutA(hwnd, message, wParam, lParam, SMTO_NORMAL,
                                            kSendTimeoutMs, &result);
  if (!sent) unanswered = true;
  return static_cast<LRESULT>(result);
}

void Collect(HWND parent, HWND top, int depth, std::vector<Control>& out) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    Control c;
    c.hwnd = h;
    c.parentId = parent == top ? 0 : GetDlgCtrlID(parent);
    c.depth = depth;
    c.className = ClassOf(h);
    c.id = GetDlgCtrlID(h);
    c.style = GetWindowLongA(h, GWL_STYLE);
    GetWindowRect(h, &c.rect);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&c.rect), 2);
    out.push_back(c);
    Collect(h, top, depth + 1, out);
  }
}

// Item I of a list box or combo box: the W call, since Wine answers the A call of
// another process in UTF-16.
std::string ItemText(HWND hwnd, bool combo, int index) {
  LRESULT length = Ask(hwnd, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0, true);
  if (length <= 0) return "";
  std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
  LRESULT copied = Ask(hwnd, combo ? CB_GETLBTEXT : LB_GETTEXT, index,
                       reinterpret_cast<LPARAM>(wide.data()), true);
  if (copied <= 0) return "";
  wide.resize(static_cast<size_t>(copied));
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                  nullptr, nullptr);
  std::string text(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes,
                      nullptr, nullptr);
  return text;
}

void PrintItems(HWND hwnd, bool combo, int count) {
  for (int i = 0; i < count; ++i)
    PrintLine(Format("  item %d ", i) + OneLine(ItemText(hwnd, combo, i)));
}

const char* ButtonKind(LONG style) {
  switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
      return "push";
    case BS_DEFPUSHBUTTON:
      return "default";
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return "check";
    case BS_3STATE:
    case BS_AUTO3STATE:
      return "3state";
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return "radio";
    case BS_GROUPBOX:
      return "group";
    default:
      return "other";
  }
}

const char* StaticKind(LONG style) {
  switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_LEFTNOWORDWRAP:
      return "left";
    case SS_CENTER:
      return "center";
    case SS_RIGHT:
      return "right";
    case SS_ICON:
      return "icon";
    case SS_BITMAP:
      return "bitmap";
    default:
      return "other";
  }
}

// The lines under a control that tell what only its kind has.
void PrintFacts(const Control& c) {
  const std::string& k = c.className;
  if (IEquals(k, "Button")) {
    PrintLine(Format("  button %s check %d", ButtonKind(c.style),
                     static_cast<int>(Ask(c.hwnd, BM_GETCHECK))));
  } else if (IEquals(k, "Edit")) {
    std::string password = "none";
    if (c.style & ES_PASSWORD) {
      auto ch = static_cast<unsigned>(Ask(c.hwnd, EM_GETPASSWORDCHAR));
      password = ch > 32 && ch < 127 ? std::string(1, static_cast<char>(ch)) : Format("#%u", ch);
    }
    PrintLine(Format("  edit password %s multiline %d readonly %d", password.c_str(),
                     (c.style & ES_MULTILINE) ? 1 : 0, (c.style & ES_READONLY) ? 1 : 0));
  } else if (IEquals(k, "ListBox") || IEquals(k, "ComboLBox")) {
    int count = static_cast<int>(Ask(c.hwnd, LB_GETCOUNT));
    PrintLine(Format("  listbox count %d selection %d sorted %d", count,
                     static_cast<int>(Ask(c.hwnd, LB_GETCURSEL)), (c.style & LBS_SORT) ? 1 : 0));
    PrintItems(c.hwnd, false, count);
  } else if (IEquals(k, "ComboBox")) {
    LONG type = c.style & 3;
    const char* kind = type == CBS_SIMPLE     ? "simple"
                       : type == CBS_DROPDOWN ? "dropdown"
                                              : "dropdownlist";
    int count = static_cast<int>(Ask(c.hwnd, CB_GETCOUNT));
    PrintLine(Format("  combo %s count %d selection %d sorted %d dropped %d", kind, count,
                     static_cast<int>(Ask(c.hwnd, CB_GETCURSEL)), (c.style & CBS_SORT) ? 1 : 0,
                     Ask(c.hwnd, CB_GETDROPPEDSTATE) ? 1 : 0));
    PrintItems(c.hwnd, true, count);
  } else if (IEquals(k, "Static")) {
    PrintLine(Format("  static %s nowrap %d notify %d", StaticKind(c.style),
                     (c.style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP ? 1 : 0,
                     (c.style & SS_NOTIFY) ? 1 : 0));
  } else if (IEquals(k, PROGRESS_CLASSA)) {
    PrintLine(Format("  progress %d range %d %d", static_cast<int>(Ask(c.hwnd, PBM_GETPOS)),
                     static_cast<int>(Ask(c.hwnd, PBM_GETRANGE, TRUE)),
                     static_cast<int>(Ask(c.hwnd, PBM_GETRANGE, FALSE))));
  } else if (IEquals(k, STATUSCLASSNAMEA)) {
    PrintLine(Format("  status parts %d", static_cast<int>(Ask(c.hwnd, SB_GETPARTS))));
  }
}

// GetDeviceCaps lives in gdi32, which this console program does not link.
int ScreenPixelsPerInch() {
  HMODULE gdi = LoadLibraryA("gdi32.dll");
  if (!gdi) return 0;
  using GetCaps = int(WINAPI*)(HDC, int);
  auto getCaps =
      reinterpret_cast<GetCaps>(reinterpret_cast<void (*)()>(GetProcAddress(gdi, "GetDeviceCaps")));
  int ppi = 0;
  if (getCaps) {
    HDC screen = GetDC(nullptr);
    ppi = getCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  return ppi;
}

}  // namespace

std::vector<Control> AllControls(HWND top) {
  std::vector<Control> out;
  Collect(top, top, 0, out);
  return out;
}

HWND FindControl(HWND top, int id) {
  for (const Control& c : AllControls(top)) {
    if (c.id == id) return c.hwnd;
  }
  return nullptr;
}

int Controls(const Options& o) {
  HWND top = WaitFor(o);
  if (!top) return 1;
  unanswered = false;
  for (const Control& c : AllControls(top)) {
    const RECT& r = c.rect;
    std::string text;
    if (!ReadWindowText(c.hwnd, text, o.target.timeoutMs))
      return Fail(Format("control %d gives no answer to WM_GETTEXT", c.id));
    PrintLine(Format("%s id %d in %d at %ld %ld size %ld %ld visible %d enabled %d text ",
                     c.className.c_str(), c.id, c.parentId, r.left, r.top, r.right - r.left,
                     r.bottom - r.top, IsWindowVisible(c.hwnd) ? 1 : 0,
                     IsWindowEnabled(c.hwnd) ? 1 : 0) +
              OneLine(text));
    PrintFacts(c);
    if (unanswered) return Fail(Format("control %d left a question unanswered", c.id));
  }
  return 0;
}

int Window(const Options& o) {
  HWND top = WaitFor(o);
  if (!top) return 1;
  RECT client, outer;
  GetClientRect(top, &client);
  GetWindowRect(top, &outer);
  LONG style = GetWindowLongA(top, GWL_STYLE);
  LONG ex = GetWindowLongA(top, GWL_EXSTYLE);
  PrintLine(Format("client %ld %ld", client.right, client.bottom));
  PrintLine(Format("outer %ld %ld", outer.right - outer.left, outer.bottom - outer.top));
  PrintLine(Format("at %ld %ld", outer.left, outer.top));
  PrintLine(Format("sysmenu %d", (style & WS_SYSMENU) ? 1 : 0));
  PrintLine(Format("minbox %d", (style & WS_MINIMIZEBOX) ? 1 : 0));
  PrintLine(Format("maxbox %d", (style & WS_MAXIMIZEBOX) ? 1 : 0));
  PrintLine(Format("sizable %d", (style & WS_THICKFRAME) ? 1 : 0));
  PrintLine(Format("toolwindow %d", (ex & WS_EX_TOOLWINDOW) ? 1 : 0));
  PrintLine(Format("topmost %d", (ex & WS_EX_TOPMOST) ? 1 : 0));
  PrintLine(Format("acceptfiles %d", (ex & WS_EX_ACCEPTFILES) ? 1 : 0));
  PrintLine(std::string("state ") + (IsIconic(top)   ? "minimized"
                                     : IsZoomed(top) ? "maximized"
                                                     : "normal"));
  PrintLine(Format("captionbar %d", GetSystemMetrics(SM_CYCAPTION)));
  PrintLine(Format("ppi %d", ScreenPixelsPerInch()));
  return 0;
}

int Focused(const Options& o) {
  HWND top = WaitFor(o);
  if (!top) return 1;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) || !info.hwndFocus) {
    PrintLine("focus none");
  } else if (info.hwndFocus == top) {
    PrintLine("focus window");
  } else if (!IsChild(top, info.hwndFocus)) {
    PrintLine("focus elsewhere " + ClassOf(info.hwndFocus));
  } else {
    HWND parent = GetParent(info.hwndFocus);
    PrintLine(Format("focus %s id %d in %d", ClassOf(info.hwndFocus).c_str(),
                     GetDlgCtrlID(info.hwndFocus), parent == top ? 0 : GetDlgCtrlID(parent)));
  }
  return 0;
}

}  // namespace drive
