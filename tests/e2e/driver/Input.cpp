// Keyboard and mouse input as a user makes it: SendInput into whatever window has the
// keyboard, so the window must be brought to the front first.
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

}  // namespace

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

void PressKey(WORD vk) {
  std::vector<INPUT> events{KeyEvent(vk, false), KeyEvent(vk, true)};
  Send(events);
}

void ClickCentre(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, MouseButton::Left);
}

void MoveMouse(LONG x, LONG y) {
  std::vector<INPUT> events{MoveEvent(x, y)};
  Send(events);
}

void ClickAt(LONG x, LONG y, MouseButton button) {
  DWORD down = MOUSEEVENTF_LEFTDOWN, up = MOUSEEVENTF_LEFTUP;
  if (button == MouseButton::Right) down = MOUSEEVENTF_RIGHTDOWN, up = MOUSEEVENTF_RIGHTUP;
  if (button == MouseButton::Middle) down = MOUSEEVENTF_MIDDLEDOWN, up = MOUSEEVENTF_MIDDLEUP;
  // The pointer first, then the press: sent together, Wine may deliver the press where
  // the pointer was before.
  std::vector<INPUT> move{MoveEvent(x, y)};
  Send(move);
  for (int i = 0; i < 50; ++i) {
    POINT at{};
    if (GetCursorPos(&at) && std::abs(at.x - x) <= 1 && std::abs(at.y - y) <= 1) break;
    Sleep(10);
  }
  Sleep(100);
  std::vector<INPUT> press{MouseEvent(down), MouseEvent(up)};
  Send(press);
}

void PressChord(const std::vector<WORD>& keys) {
  std::vector<INPUT> events;
  for (WORD vk : keys) events.push_back(KeyEvent(vk, false));
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) events.push_back(KeyEvent(*it, true));
  Send(events);
}

}  // namespace drive
