// Acting on a dialog window as a user would, without waiting for it to go: buttons,
// clicks and keys, choosing in lists, the window's own buttons and menus, tray icons
// and files dropped from the shell.  The commands that press keys or move the mouse
// need the foreground window; the others only send messages to the program.
#include <algorithm>
#include <cctype>
#include <cstdlib>

// clang-format off
#include "Drive.h"  // first: windows.h before the other Windows headers
#include <shlobj.h>
// clang-format on

namespace drive {
namespace {

constexpr DWORD kPollMs = 50;

// Under load Wine now and then loses a synthesised click; the driver clicks again, at
// most this often, when the first one changed nothing after this long.
constexpr int kClickAttempts = 3;
constexpr DWORD kClickWaitMs = 5000;

// Polls until done() holds or the time is up.
template <typename Done>
bool Until(DWORD timeoutMs, Done done) {
  DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(kPollMs);
  }
}

bool ParseInt(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 0);
  return *end == '\0';
}

POINT ClientToScreenPoint(HWND hwnd, LONG x, LONG y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

HWND ControlOrFail(HWND top, const Options& o, const std::string& which) {
  long id = 0;
  if (!ParseInt(which, &id)) {
    Fail("not a control id: " + which);
    return nullptr;
  }
  HWND control = FindControl(top, static_cast<int>(id));
  if (!control) Fail("\"" + o.target.caption + "\" has no control " + which);
  return control;
}

HWND FrontOrFail(const Options& o) {
  HWND top = WaitFor(o);
  if (top && !BringToFront(top, o.target.timeoutMs)) {
    Fail("cannot bring the window to the front");
    return nullptr;
  }
  return top;
}

// A key's virtual key code by its name: "tab", "f5", a letter or a digit; 0 if unknown.
WORD KeyCode(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  static const struct {
    const char* name;
    WORD vk;
  } names[] = {{"tab", VK_TAB},       {"enter", VK_RETURN},   {"return", VK_RETURN},
               {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},     {"space", VK_SPACE},
               {"up", VK_UP},         {"down", VK_DOWN},      {"left", VK_LEFT},
               {"right", VK_RIGHT},   {"home", VK_HOME},      {"end", VK_END},
               {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT},  {"delete", VK_DELETE},
               {"insert", VK_INSERT}, {"backspace", VK_BACK}, {"shift", VK_SHIFT},
               {"ctrl", VK_CONTROL},  {"alt", VK_MENU},       {"apps", VK_APPS}};
  for (const auto& n : names) {
    if (name == n.name) return n.vk;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  if (name.size() >= 2 && name[0] == 'f') {
    long n = 0;
    if (ParseInt(name.substr(1), &n) && n >= 1 && n <= 24) return static_cast<WORD>(VK_F1 + n - 1);
  }
  return 0;
}

// "shift+tab" as the keys held together, in order; empty if a name is unknown.
std::vector<WORD> Chord(const std::string& text) {
  std::vector<WORD> keys;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('+', start);
    WORD vk = KeyCode(text.substr(start, end - start));
    if (!vk) return {};
    keys.push_back(vk);
    if (end == std::string::npos) return keys;
    start = end + 1;
  }
}

// Words of a key list: each separated by blanks in a word, too.
std::vector<std::string> KeyWords(const std::vector<std::string>& args, size_t first) {
  std::vector<std::string> words;
  for (size_t i = first; i < args.size(); ++i) {
    size_t start = 0;
    const std::string& a = args[i];
    while (start < a.size()) {
      size_t end = a.find(' ', start);
      if (end == std::string::npos) end = a.size();
      if (end > start) words.push_back(a.substr(start, end - start));
      start = end + 1;
    }
  }
  return words;
}

// The visible drop-down list of a combo box (the same thread's "ComboLBox").
struct DropSearch {
  DWORD thread;
  HWND found = nullptr;
};

BOOL CALLBACK FindDropList(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<DropSearch*>(param);
  if (IsWindowVisible(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) == search->thread &&
      IEquals(ClassOf(hwnd), "ComboLBox")) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND DropList(HWND combo) {
  for (HWND h = GetWindow(combo, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (IsWindowVisible(h) && IEquals(ClassOf(h), "ComboLBox")) return h;  // CBS_SIMPLE
  }
  DropSearch search{GetWindowThreadProcessId(combo, nullptr)};
  EnumWindows(FindDropList, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Clicks item INDEX of a list box (a control or a combo box's list), scrolling it
// into view first as a user would with the scroll bar.  False when the list has no item
// height; a click that was not taken is left to the caller, which looks at the selection.
bool ClickItem(HWND list, int index) {
  RECT client;
  GetClientRect(list, &client);
  auto height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, index, 0));
  if (height <= 0) return false;
  int rows = std::max(1, static_cast<int>(client.bottom) / height);
  auto top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  if (index < top || index >= top + rows) {
    SendMessageA(list, LB_SETTOPINDEX, index, 0);
    top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  }
  POINT p = ClientToScreenPoint(list, client.right / 2, (index - top) * height + height / 2);
  ClickAt(p.x, p.y, MouseButton::Left);
  return true;
}

int ChooseInCombo(const Options& o, HWND combo, int index) {
  // A simple combo box always shows its list; another one is opened with a click on its
  // button.  A click that Wine loses changes nothing: the user opens and clicks again.
  bool simple = (GetWindowLongA(combo, GWL_STYLE) & 3) == CBS_SIMPLE;
  auto dropped = [&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  auto chosen = [&] {
    return SendMessageA(combo, CB_GETCURSEL, 0, 0) == index && (simple || !dropped());
  };
  for (int attempt = 0; attempt < kClickAttempts && !chosen(); ++attempt) {
    if (!simple && !dropped()) {
      RECT r;
      GetWindowRect(combo, &r);  // the closed combo box: its button is at the right end
      ClickAt(r.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1, (r.top + r.bottom) / 2,
              MouseButton::Left);
      if (!Until(kClickWaitMs, dropped)) continue;
    }
    HWND list = DropList(combo);
    if (!list) return Fail("cannot find the combo box's list");
    if (!ClickItem(list, index)) return Fail("the combo box's list has no item height");
    Until(kClickWaitMs, chosen);
  }
  if (!Until(o.target.timeoutMs, chosen)) {
    return Fail(Format("after the click the combo box's selection is %d, not %d",
                       static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)), index));
  }
  return 0;
}

// A window of that class below the top-level window (hidden ones too), or a
// top-level window of that class of the same process.
struct ClassInProcess {
  std::string className;
  DWORD pid;
  HWND found = nullptr;
};

BOOL CALLBACK FindClassInProcess(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<ClassInProcess*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == search->pid && IEquals(ClassOf(hwnd), search->className)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindByClass(HWND top, const std::string& className) {
  for (const Control& c : AllControls(top)) {
    if (IEquals(c.className, className)) return c.hwnd;
  }
  ClassInProcess search{className, 0};
  GetWindowThreadProcessId(top, &search.pid);
  EnumWindows(FindClassInProcess, reinterpret_cast<LPARAM>(&search));
  if (!search.found) {
    for (HWND h = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); h && !search.found;
         h = FindWindowExA(HWND_MESSAGE, h, nullptr, nullptr)) {
      FindClassInProcess(h, reinterpret_cast<LPARAM>(&search));
    }
  }
  return search.found;
}

struct MenuSearch {
  DWORD pid;
  HWND found = nullptr;
};

BOOL CALLBACK FindPopupMenu(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<MenuSearch*>(param);
  if (!IsWindowVisible(hwnd) || !IEquals(ClassOf(hwnd), "#32768")) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (search->pid != 0 && pid != search->pid) return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

int Push(const Options& o) {
  HWND top = WaitFor(o);
  if (!top) return 1;
  HWND button = nullptr;
  long id = 0;
  bool byId = ParseInt(o.args[2], &id);
  for (const Control& c : AllControls(top)) {
    if (!IEquals(c.className, "Button") || !IsWindowVisible(c.hwnd)) continue;
    if (byId ? c.id == id
             : IEquals(WithoutAmpersands(WindowText(c.hwnd)), WithoutAmpersands(o.args[2]))) {
      button = c.hwnd;
      break;
    }
  }
  if (!button) return Fail("\"" + o.target.caption + "\" has no visible button " + o.args[2]);
  if (!IsWindowEnabled(button)) return Fail("the button " + o.args[2] + " is disabled");
  // Sent, so that the next command sees what the click did; a click that opens a
  // modal box keeps the program busy, and then the driver goes on after a second.
  DWORD_PTR result = 0;
  SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 1000, &result);
  return 0;
}

int ClickAtCommand(const Options& o) {
  long x = 0, y = 0;
  if (!ParseInt(o.args[2], &x) || !ParseInt(o.args[3], &y))
    return Fail("clickat: X and Y must be numbers");
  MouseButton button = MouseButton::Left;
  if (o.args.size() > 4) {
    if (o.args[4] == "right")
      button = MouseButton::Right;
    else if (o.args[4] == "middle")
      button = MouseButton::Middle;
    else if (o.args[4] != "left")
      return Fail("clickat: the button is left, right or middle");
  }
  HWND top = FrontOrFail(o);
  if (!top) return 1;
  POINT p = ClientToScreenPoint(top, x, y);
  if (!ClickAt(p.x, p.y, button))
    return Fail(Format("the click at %ld %ld was not taken by the window there", x, y));
  return 0;
}

int Keys(const Options& o) {
  std::vector<std::vector<WORD>> chords;
  for (const std::string& word : KeyWords(o.args, 2)) {
    chords.push_back(Chord(word));
    if (chords.back().empty()) return Fail("keys: unknown key " + word);
  }
  HWND top = FrontOrFail(o);
  if (!top) return 1;
  for (size_t i = 0; i < chords.size(); ++i) {
    if (!PressChord(chords[i]))
      return Fail("keys: the program did not take key " + std::to_string(i + 1));
  }
  return 0;
}

int Choose(const Options& o) {
  long index = 0;
  if (!ParseInt(o.args[3], &index) || index < 0) return Fail("choose: INDEX must be a number");
  HWND top = FrontOrFail(o);
  if (!top) return 1;
  HWND control = ControlOrFail(top, o, o.args[2]);
  if (!control) return 1;
  if (!IsWindowVisible(control) || !IsWindowEnabled(control)) {
    return Fail("control " + o.args[2] + " is hidden or disabled");
  }
  std::string kind = ClassOf(control);
  if (IEquals(kind, "ComboBox")) {
    if (index >= SendMessageA(control, CB_GETCOUNT, 0, 0))
      return Fail("the combo box has no item " + o.args[3]);
    return ChooseInCombo(o, control, static_cast<int>(index));
  }
  if (!IEquals(kind, "ListBox")) return Fail("control " + o.args[2] + " is a " + kind);
  if (index >= SendMessageA(control, LB_GETCOUNT, 0, 0))
    return Fail("the list box has no item " + o.args[3]);
  // A click that Wine loses leaves the selection as it was: the user clicks again.
  const LRESULT before = SendMessageA(control, LB_GETCURSEL, 0, 0);
  for (int attempt = 0; attempt < kClickAttempts; ++attempt) {
    if (!ClickItem(control, static_cast<int>(index)))
      return Fail("the list box has no item height");
    if (Until(kClickWaitMs, [&] { return SendMessageA(control, LB_GETCURSEL, 0, 0) != before; }))
      break;
  }
  if (!Until(o.target.timeoutMs,
             [&] { return SendMessageA(control, LB_GETCURSEL, 0, 0) == index; })) {
    return Fail(Format("after the click the list box's selection is %d, not %ld",
                       static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0)), index));
  }
  return 0;
}

int Focus(const Options& o) {
  HWND top = FrontOrFail(o);
  if (!top) return 1;
  HWND control = ControlOrFail(top, o, o.args[2]);
  if (!control) return 1;
  RECT r;
  GetWindowRect(control, &r);
  ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, MouseButton::Left);
  DWORD thread = GetWindowThreadProcessId(top, nullptr);
  bool focused = Until(o.target.timeoutMs, [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) && info.hwndFocus &&
           (info.hwndFocus == control || IsChild(control, info.hwndFocus));
  });
  return focused ? 0 : Fail("the click did not give control " + o.args[2] + " the keyboard");
}

int CloseBox(const Options& o) {
  HWND top = WaitFor(o);
  if (!top) return 1;
  PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

// The item is chosen with the keyboard: Down INDEX+1 times from no selection (a
// separator is passed over, as the keys do), then Enter.
int Menu(const Options& o) {
  long index = 0;
  if (!ParseInt(o.args[1], &index) || index < 0) return Fail("menu: ITEMINDEX must be a number");
  MenuSearch search{o.target.pid};
  if (!Until(o.target.timeoutMs, [&] {
        EnumWindows(FindPopupMenu, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      })) {
    return Fail(Format("no popup menu is open after %lu ms", o.target.timeoutMs));
  }
  HWND menu = search.found;
  // The menu shows before its loop takes the keyboard: a key pressed before is lost.
  // The loop has it once the thread is in menu mode.
  const DWORD thread = GetWindowThreadProcessId(menu, nullptr);
  if (!Until(o.target.timeoutMs, [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMENUMODE);
      })) {
    return Fail("the popup menu's thread is not in menu mode");
  }
  for (long i = 0; i <= index; ++i) {
    if (!PressChord({VK_DOWN})) return Fail("the popup menu did not take Down");
  }
  if (!PressChord({VK_RETURN})) return Fail("the popup menu did not take Enter");
  if (!Until(o.target.timeoutMs, [&] { return !IsWindow(menu) || !IsWindowVisible(menu); })) {
    return Fail("the popup menu is still open after Enter");
  }
  return 0;
}

int Tray(const Options& o) {
  long id = 0, mouse = 0;
  if (!ParseInt(o.args[3], &id) || !ParseInt(o.args[4], &mouse)) {
    return Fail("tray: ID and MOUSEMSG must be numbers");
  }
  HWND top = WaitFor(o);
  if (!top) return 1;
  HWND owner = FindByClass(top, o.args[2]);
  if (!owner) return Fail("\"" + o.target.caption + "\" has no window of class " + o.args[2]);
  if (!PostMessageA(owner, WM_USER, static_cast<WPARAM>(id), static_cast<LPARAM>(mouse))) {
    return Fail(Format("PostMessage failed (error %lu)", GetLastError()));
  }
  return 0;
}

int Move(const Options& o) {
  long x = 0, y = 0;
  if (!ParseInt(o.args[2], &x) || !ParseInt(o.args[3], &y))
    return Fail("move: X and Y must be numbers");
  HWND top = WaitFor(o);
  if (!top) return 1;
  SetWindowPos(top, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  bool moved = Until(o.target.timeoutMs, [&] {
    RECT r;
    GetWindowRect(top, &r);
    return r.left == x && r.top == y;
  });
  return moved ? 0 : Fail("the window did not move");
}

int SysState(const Options& o) {
  const std::string& want = o.args[2];
  WPARAM command = want == "minimize"   ? SC_MINIMIZE
                   : want == "maximize" ? SC_MAXIMIZE
                   : want == "restore"  ? SC_RESTORE
                                        : 0;
  if (!command) return Fail("sysstate: minimize, maximize or restore");
  HWND top = WaitFor(o);
  if (!top) return 1;
  PostMessageA(top, WM_SYSCOMMAND, command, 0);
  // Wine changes the state before it gives the window its new place and size: wait
  // for the state, a client area (unless minimized) and a place that holds still.
  RECT last{};
  bool done = Until(o.target.timeoutMs, [&] {
    bool iconic = IsIconic(top), zoomed = IsZoomed(top);
    bool state = command == SC_MINIMIZE   ? iconic
                 : command == SC_MAXIMIZE ? zoomed
                                          : !iconic && !zoomed;
    RECT now, client;
    GetWindowRect(top, &now);
    GetClientRect(top, &client);
    bool still = EqualRect(&now, &last);
    last = now;
    return state && still && (command == SC_MINIMIZE || (client.right > 0 && client.bottom > 0));
  });
  if (done && !ThreadAnswered(top, o.target.timeoutMs)) return Fail("the program does not answer");
  return done ? 0 : Fail("the window's state did not change to " + want);
}

// The shell hands a drop to the window under the point that takes files (it or the
// nearest parent with WS_EX_ACCEPTFILES) as WM_DROPFILES with a DROPFILES block.  A
// block made here would mean nothing in the other process, and Wine does not copy
// it: the block is written into the program's own memory, where GlobalLock (and so
// DragQueryFile) takes its address as a fixed-memory handle.
int Drop(const Options& o) {
  long x = 0, y = 0;
  if (!ParseInt(o.args[2], &x) || !ParseInt(o.args[3], &y))
    return Fail("drop: X and Y must be numbers");
  HWND top = WaitFor(o);
  if (!top) return 1;
  POINT screen = ClientToScreenPoint(top, x, y);
  HWND target = top;
  for (;;) {
    POINT p = screen;
    ScreenToClient(target, &p);
    HWND child = ChildWindowFromPointEx(target, p, CWP_SKIPINVISIBLE);
    if (!child || child == target) break;
    target = child;
  }
  while (target && !(GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
    target = target == top ? nullptr : GetParent(target);
  }
  if (!target) return Fail(Format("no window at %ld %ld takes dropped files", x, y));
  POINT at = screen;
  ScreenToClient(target, &at);

  std::wstring names;
  for (size_t i = 4; i < o.args.size(); ++i) {
    int n = MultiByteToWideChar(CP_ACP, 0, o.args[i].c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');  // with its terminating zero
    MultiByteToWideChar(CP_ACP, 0, o.args[i].c_str(), -1, wide.data(), n);
    names += wide;
  }
  names += L'\0';
  std::vector<char> block(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  DROPFILES header{};
  header.pFiles = sizeof(DROPFILES);
  header.pt = at;
  header.fNC = FALSE;
  header.fWide = TRUE;
  std::copy_n(reinterpret_cast<const char*>(&header), sizeof header, block.data());
  std::copy_n(reinterpret_cast<const char*>(names.data()), names.size() * sizeof(wchar_t),
              block.data() + sizeof header);

  DWORD pid = 0;
  GetWindowThreadProcessId(target, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return Fail(Format("cannot open process %lu (error %lu)", pid, GetLastError()));
  void* remote =
      VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  SIZE_T written = 0;
  bool ok = remote && WriteProcessMemory(process, remote, block.data(), block.size(), &written) &&
            written == block.size();
  CloseHandle(process);
  if (!ok)
    return Fail(Format("cannot write the drop into process %lu (error %lu)", pid, GetLastError()));
  if (!PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0)) {
    return Fail(Format("PostMessage failed (error %lu)", GetLastError()));
  }
  return 0;
}

}  // namespace drive
