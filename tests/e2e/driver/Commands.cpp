// The window commands: each waits for its window (Wait), then reads it or acts on it
// as a user would.  What each prints is listed in main.cpp.
#include "Drive.h"

namespace drive {
namespace {

enum class Kind { Text, Edit, Button, Other };

Kind KindOf(const Child& c) {
  if (IEquals(c.className, "Static")) return Kind::Text;
  if (IEquals(c.className, "Edit")) return Kind::Edit;
  if (IEquals(c.className, "Button")) return Kind::Button;
  return Kind::Other;
}

// The window the command is about, or nullptr after reporting why not.
HWND Wait(const Options& o) {
  HWND hwnd = WaitForTarget(o.target);
  if (!hwnd) {
    Fail(Format("no visible window \"%s\"%s after %lu ms", o.target.caption.c_str(),
                o.target.pid ? Format(" of process %lu", o.target.pid).c_str() : "",
                o.target.timeoutMs));
  }
  return hwnd;
}

HWND FirstEdit(HWND top) {
  // The edit field that has the keyboard, else the first one.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) && info.hwndFocus &&
      IsChild(top, info.hwndFocus) && IEquals(ClassOf(info.hwndFocus), "Edit")) {
    return info.hwndFocus;
  }
  for (const Child& c : VisibleChildren(top)) {
    if (KindOf(c) == Kind::Edit) return c.hwnd;
  }
  return nullptr;
}

int GoneOrFail(HWND hwnd, const Options& o, const char* what) {
  if (WaitUntilGone(hwnd, o.target.timeoutMs)) return 0;
  return Fail(Format("\"%s\" is still open %lu ms after %s", o.target.caption.c_str(),
                     o.target.timeoutMs, what));
}

int Key(const Options& o, WORD vk, const char* name) {
  HWND top = Wait(o);
  if (!top) return 1;
  if (!BringToFront(top, o.target.timeoutMs)) return Fail("cannot bring the window to the front");
  PressKey(vk);
  return GoneOrFail(top, o, name);
}

}  // namespace

int Box(const Options& o) {
  HWND top = Wait(o);
  if (!top) return 1;
  const std::vector<Child> children = VisibleChildren(top);
  for (const Child& c : children) {
    if (!c.textRead) return Fail(Format("control %d gives no answer to WM_GETTEXT", c.id));
  }
  for (const Child& c : children) {
    switch (KindOf(c)) {
      case Kind::Text: {
        if (c.text.empty()) break;  // an icon
        std::string lines = NormaliseLineBreaks(c.text);
        size_t start = 0;
        for (;;) {
          size_t end = lines.find('\n', start);
          PrintLine("text " + lines.substr(start, end - start));
          if (end == std::string::npos) break;
          start = end + 1;
        }
        break;
      }
      case Kind::Edit:
        PrintLine("edit " + c.text);
        break;
      case Kind::Button:
        PrintLine(Format("button %d %s", c.id, c.text.c_str()));
        break;
      case Kind::Other:
        PrintLine(Format("child %s %d %s", c.className.c_str(), c.id, c.text.c_str()));
        break;
    }
  }
  return 0;
}

int Rect(const Options& o) {
  HWND top = Wait(o);
  if (!top) return 1;
  RECT client, outer;
  GetClientRect(top, &client);
  GetWindowRect(top, &outer);
  PrintLine(Format("client %ld %ld", client.right, client.bottom));
  PrintLine(Format("outer %ld %ld", outer.right - outer.left, outer.bottom - outer.top));
  PrintLine(Format("screen %d %d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  PrintLine(Format("at %ld %ld", outer.left, outer.top));
  for (const Child& c : VisibleChildren(top)) {
    const RECT& r = c.rect;
    std::string place =
        Format("%ld %ld %ld %ld", r.left, r.top, r.right - r.left, r.bottom - r.top);
    switch (KindOf(c)) {
      case Kind::Text:
        if (!c.text.empty()) PrintLine("text " + place);
        break;
      case Kind::Edit:
        PrintLine("edit " + place);
        break;
      case Kind::Button:
        PrintLine(Format("button %d ", c.id) + place);
        break;
      case Kind::Other:
        PrintLine(Format("child %s %d ", c.className.c_str(), c.id) + place);
        break;
    }
  }
  return 0;
}

int Style(const Options& o) {
  HWND top = Wait(o);
  if (!top) return 1;
  for (const Child& c : VisibleChildren(top)) {
    if (KindOf(c) == Kind::Edit) {
      std::string password = "none";
      if (c.style & ES_PASSWORD) {
        auto ch = static_cast<unsigned>(SendMessageA(c.hwnd, EM_GETPASSWORDCHAR, 0, 0));
        password = ch > 32 && ch < 127 ? std::string(1, static_cast<char>(ch)) : Format("#%u", ch);
      }
      auto limit = static_cast<unsigned long>(SendMessageA(c.hwnd, EM_GETLIMITTEXT, 0, 0));
      auto sel = static_cast<DWORD>(SendMessageA(c.hwnd, EM_GETSEL, 0, 0));
      PrintLine(Format("edit password %s limit %lu selection %u-%u", password.c_str(), limit,
                       LOWORD(sel), HIWORD(sel)));
    } else if (KindOf(c) == Kind::Button) {
      LONG type = c.style & BS_TYPEMASK;
      const char* kind = type == BS_DEFPUSHBUTTON ? "default"
                         : type == BS_PUSHBUTTON  ? "push"
                                                  : "other";
      PrintLine(Format("button %d %s", c.id, kind));
    }
  }
  return 0;
}

int Owner(const Options& o) {
  HWND top = Wait(o);
  if (!top) return 1;
  HWND owner = GetWindow(top, GW_OWNER);
  if (!owner) {
    PrintLine("owner none");
    return 0;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(owner, &pid);
  char caption[512] = "";
  GetWindowTextA(owner, caption, sizeof caption);
  PrintLine(Format("owner pid %lu", pid));
  PrintLine("owner class " + ClassOf(owner));
  PrintLine(std::string("owner caption ") + caption);
  PrintLine(Format("owner visible %d", IsWindowVisible(owner) ? 1 : 0));
  return 0;
}

namespace {

// The program's windows that the task bar gives a button to, by the shell's rule: shown
// top-level windows that have no owner or ask for a button (WS_EX_APPWINDOW), and are
// not tool windows.  (The test prefix's desktop runs without the shell's own task bar.)
struct TaskButtons {
  DWORD pid = 0;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectTaskButton(HWND window, LPARAM param) {
  auto* buttons = reinterpret_cast<TaskButtons*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (!IsWindowVisible(window) || (buttons->pid != 0 && pid != buttons->pid)) return TRUE;
  const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
  const bool asks = (exStyle & WS_EX_APPWINDOW) != 0;
  if (asks || (!GetWindow(window, GW_OWNER) && !(exStyle & WS_EX_TOOLWINDOW)))
    buttons->windows.push_back(window);
  return TRUE;
}

}  // namespace

int Taskbar(const Options& o) {
  TaskButtons buttons;
  buttons.pid = o.target.pid;
  const DWORD start = GetTickCount();
  for (;;) {
    buttons.windows.clear();
    EnumWindows(CollectTaskButton, reinterpret_cast<LPARAM>(&buttons));
    if (!buttons.windows.empty() || GetTickCount() - start >= o.target.timeoutMs) break;
    Sleep(20);
  }
  if (buttons.windows.empty()) PrintLine("button none");
  for (HWND window : buttons.windows) {
    char caption[512] = "";
    GetWindowTextA(window, caption, sizeof caption);  // top-level captions are readable
    PrintLine(std::string("button ") + caption);
  }
  return 0;
}

int ScreenRect(const Options& o) {
  HWND top = Wait(o);
  if (!top) return 1;
  RECT r;
  GetWindowRect(top, &r);
  PrintLine(Format("%ld %ld %ld %ld", r.left, r.top, r.right - r.left, r.bottom - r.top));
  return 0;
}

int Press(const Options& o) {
  if (o.args.size() < 3) return 2;
  HWND top = Wait(o);
  if (!top) return 1;
  HWND button = FindButton(top, o.args[2]);
  if (!button) return Fail("\"" + o.target.caption + "\" has no button " + o.args[2]);
  // Posted, not sent: a click that opens the next modal box would block a sent one.
  PostMessageA(button, BM_CLICK, 0, 0);
  return GoneOrFail(top, o, "the click");
}

int Click(const Options& o) {
  if (o.args.size() < 3) return 2;
  HWND top = Wait(o);
  if (!top) return 1;
  HWND button = FindButton(top, o.args[2]);
  if (!button) return Fail("\"" + o.target.caption + "\" has no button " + o.args[2]);
  // A click can be lost while a loaded machine is still settling the window; a user
  // would click again, and so does the driver, a few times within the time allowed.
  const DWORD start = GetTickCount();
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!BringToFront(top, o.target.timeoutMs)) return Fail("cannot bring the window to the front");
    ClickCentre(button);
    if (WaitUntilGone(top, 2000)) return 0;
    if (GetTickCount() - start >= o.target.timeoutMs) break;
  }
  return GoneOrFail(top, o, "the mouse clicks");
}

int Type(const Options& o) {
  if (o.args.size() < 3) return 2;
  const std::string& text = o.args[2];
  HWND top = Wait(o);
  if (!top) return 1;
  HWND edit = FirstEdit(top);
  if (!edit) return Fail("\"" + o.target.caption + "\" has no edit field");
  if (!BringToFront(top, o.target.timeoutMs)) return Fail("cannot bring the window to the front");
  if (!TypeText(text)) return Fail("SendInput failed");
  DWORD start = GetTickCount();
  std::string now;
  for (;;) {
    now = WindowText(edit);
    if (now.size() >= text.size() &&
        now.compare(now.size() - text.size(), text.size(), text) == 0) {
      return 0;
    }
    if (GetTickCount() - start >= o.target.timeoutMs) break;
    Sleep(20);
  }
  return Fail("after typing \"" + text + "\" the edit field holds \"" + now + "\"");
}

int SetText(const Options& o) {
  if (o.args.size() < 3) return 2;
  HWND top = Wait(o);
  if (!top) return 1;
  HWND edit = FirstEdit(top);
  if (!edit) return Fail("\"" + o.target.caption + "\" has no edit field");
  DWORD_PTR result = 0;
  SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(o.args[2].c_str()),
                      SMTO_ABORTIFHUNG, 2000, &result);
  return WindowText(edit) == o.args[2] ? 0 : Fail("WM_SETTEXT did not take");
}

int Enter(const Options& o) { return Key(o, VK_RETURN, "Enter"); }

int Escape(const Options& o) { return Key(o, VK_ESCAPE, "Escape"); }

int Close(const Options& o) {
  HWND top = Wait(o);
  if (!top) return 1;
  PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  return GoneOrFail(top, o, "the close box");
}

int Gone(const Options& o) {
  DWORD start = GetTickCount();
  while (HWND hwnd = FindTarget(o.target)) {
    DWORD used = GetTickCount() - start;
    if (used >= o.target.timeoutMs || !WaitUntilGone(hwnd, o.target.timeoutMs - used)) {
      return Fail(Format("\"%s\" is still open after %lu ms", o.target.caption.c_str(),
                         o.target.timeoutMs));
    }
  }
  return 0;
}

}  // namespace drive

namespace drive {
namespace {

struct ClassSearch {
  const Target* target;
  std::vector<DWORD> pids;  // the processes that own such windows, each once
};

BOOL CALLBACK CollectClass(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<ClassSearch*>(param);
  if (!IEquals(ClassOf(hwnd), search->target->caption)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (search->target->pid != 0 && pid != search->target->pid) return TRUE;
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  for (DWORD seen : search->pids) {
    if (seen == pid) return TRUE;
  }
  search->pids.push_back(pid);
  return TRUE;
}

}  // namespace

// The class is in o.target.caption (the command's first word after its name).
int Quit(const Options& o) {
  ClassSearch search{&o.target, {}};
  EnumWindows(CollectClass, reinterpret_cast<LPARAM>(&search));
  DWORD start = GetTickCount();
  for (DWORD pid : search.pids) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) continue;  // already gone
    DWORD used = GetTickCount() - start;
    DWORD left = used < o.target.timeoutMs ? o.target.timeoutMs - used : 0;
    bool ended = WaitForSingleObject(process, left) == WAIT_OBJECT_0;
    CloseHandle(process);
    if (!ended) {
      return Fail(Format("process %lu still runs %lu ms after WM_CLOSE to its \"%s\" window", pid,
                         o.target.timeoutMs, o.target.caption.c_str()));
    }
  }
  PrintLine(Format("ended %u", static_cast<unsigned>(search.pids.size())));
  return 0;
}

}  // namespace drive
