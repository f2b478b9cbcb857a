// Keyboard and mouse input as a user makes it: SendInput into whatever window has the
// keyboard, so the window must be brought to the front first.  Nothing here waits a fixed
// time: a press waits until the receiving thread has handled it, and a click first waits
// until the pointer has arrived where it is to be pressed.
#include <cstdlib>

#include "Drive.h"

namespace drive {
namespace {

INPUT KeyEvent(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

INPUT UnicodeEvent(wchar_t ch, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wScan = ch;
  in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return in;
}

INPUT MouseEvent(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = dx;
  in.mi.dy = dy;
  in.mi.dwFlags = flags;
  return in;
}

// A move to the screen point x y (SendInput takes 0..65535 across the screen).
INPUT MoveEvent(LONG x, LONG y) {
  LONG cx = GetSystemMetrics(SM_CXSCREEN) - 1;
  LONG cy = GetSystemMetrics(SM_CYSCREEN) - 1;
  LONG dx = cx > 0 ? x * 65535 / cx : 0;
  LONG dy = cy > 0 ? y * 65535 / cy : 0;
  return MouseEvent(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy);
}

bool Send(std::vector<INPUT>& events) {
  if (events.empty()) return true;
  return SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT)) == events.size();
}

constexpr DWORD kPollMs = 10;
constexpr DWORD kPointerWaitMs = 2000;
constexpr DWORD kInputWaitMs = 5000;  // for the receiving thread to handle a press

// The window that takes the keyboard: the focus of the foreground window's thread.
HWND KeyboardWindow() {
  HWND front = GetForegroundWindow();
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (front && GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info) && info.hwndFocus)
    return info.hwndFocus;
  return front;
}

// Waits until the thread of hwnd has answered a message sent now.  Sent messages come
// before everything else a thread takes from its queue, so this says only that the
// thread is looking into its queue again, not that it has taken the input before.
bool Answered(HWND hwnd, DWORD timeoutMs) {
  DWORD_PTR result = 0;
  return hwnd && SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

}  // namespace

bool InputHandled(HWND hwnd, DWORD timeoutMs) {
  // A thread takes WM_PAINT only when no posted message and no input is left in its
  // queue, and takes the next message only after it has handled the last one.  So once
  // a region invalidated now has been painted (the window has no update region), every
  // key and button press sent before has been taken and handled.  A window that has
  // gone, or is not shown, has nothing left to take.
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return true;
  RECT one{0, 0, 1, 1};
  RedrawWindow(hwnd, &one, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
  if (!GetUpdateRect(hwnd, nullptr, FALSE)) {
    // That corner is covered by a child: the whole client area of the top-level window
    // (same thread) instead, less its children.
    hwnd = GetAncestor(hwnd, GA_ROOT);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
    if (!GetUpdateRect(hwnd, nullptr, FALSE)) return Answered(hwnd, timeoutMs);
  }
  const DWORD start = GetTickCount();
  for (;;) {
    if (!IsWindow(hwnd) || !GetUpdateRect(hwnd, nullptr, FALSE)) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(kPollMs);
  }
}

bool ThreadAnswered(HWND hwnd, DWORD timeoutMs) { return Answered(hwnd, timeoutMs); }

bool PointerAt(LONG x, LONG y, DWORD timeoutMs) {
  // The virtual desktop's thread turns the display's own pointer events into moves too;
  // one of those still on its way could put the pointer back where it was.  The place
  // counts once it holds after that thread has answered a message, which it does after
  // it has read the display's events that had come.
  const DWORD start = GetTickCount();
  auto at = [&] {
    POINT p{};
    return GetCursorPos(&p) && std::abs(p.x - x) <= 1 && std::abs(p.y - y) <= 1;
  };
  for (;;) {
    if (at() && Answered(GetDesktopWindow(), timeoutMs) && at()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(kPollMs);
  }
}
bool BringToFront(HWND hwnd, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    // Joining the window's input state lets a background console program hand the
    // foreground over; without a virtual desktop raising needs SetWindowPos as well.
    DWORD theirs = GetWindowThreadProcessId(hwnd, nullptr);
    DWORD ours = GetCurrentThreadId();
    bool attached = AttachThreadInput(ours, theirs, TRUE) != 0;
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    BringWindowToTop(hwnd);
    SetForegroundWindow(hwnd);
    if (attached) AttachThreadInput(ours, theirs, FALSE);
    if (GetForegroundWindow() == hwnd) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(20);
  }
}

bool TypeText(const std::string& text) {
  std::vector<INPUT> events;
  for (char ch : text) {
    SHORT scan = VkKeyScanA(ch);
    if (scan == -1) {
      wchar_t wide = static_cast<unsigned char>(ch);
      MultiByteToWideChar(CP_ACP, 0, &ch, 1, &wide, 1);
      events.push_back(UnicodeEvent(wide, false));
      events.push_back(UnicodeEvent(wide, true));
      continue;
    }
    WORD vk = LOBYTE(scan);
    BYTE shifts = HIBYTE(scan);
    const WORD modifiers[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    for (int i = 0; i < 3; ++i) {
      if (shifts & (1 << i)) events.push_back(KeyEvent(modifiers[i], false));
    }
    events.push_back(KeyEvent(vk, false));
    events.push_back(KeyEvent(vk, true));
    for (int i = 2; i >= 0; --i) {
      if (shifts & (1 << i)) events.push_back(KeyEvent(modifiers[i], true));
    }
  }
  return Send(events);
}

bool PressKey(WORD vk) { return PressChord({vk}); }

bool ClickCentre(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, MouseButton::Left);
}

bool MoveMouse(LONG x, LONG y) {
  std::vector<INPUT> events{MoveEvent(x, y)};
  return Send(events) && PointerAt(x, y, kPointerWaitMs);
}

bool ClickAt(LONG x, LONG y, MouseButton button) {
  DWORD down = MOUSEEVENTF_LEFTDOWN, up = MOUSEEVENTF_LEFTUP;
  if (button == MouseButton::Right) down = MOUSEEVENTF_RIGHTDOWN, up = MOUSEEVENTF_RIGHTUP;
  if (button == MouseButton::Middle) down = MOUSEEVENTF_MIDDLEDOWN, up = MOUSEEVENTF_MIDDLEUP;
  // The pointer first, then the press: sent together, Wine may deliver the press where
  // the pointer was before.
  MoveMouse(x, y);
  HWND under = WindowFromPoint(POINT{x, y});
  std::vector<INPUT> press{MouseEvent(down), MouseEvent(up)};
  return Send(press) && InputHandled(under, kInputWaitMs);
}

bool PressChord(const std::vector<WORD>& keys) {
  HWND target = KeyboardWindow();
  std::vector<INPUT> events;
  for (WORD vk : keys) events.push_back(KeyEvent(vk, false));
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) events.push_back(KeyEvent(*it, true));
  return Send(events) && InputHandled(target, kInputWaitMs);
}

}  // namespace drive
