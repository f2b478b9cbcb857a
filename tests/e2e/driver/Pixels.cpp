// Colours on the screen: what the user sees at a point of a window.
#include "Drive.h"

namespace drive {
namespace {

constexpr DWORD kPollMs = 20;

BOOL CALLBACK AnyUpdate(HWND hwnd, LPARAM param) {
  if (!IsWindowVisible(hwnd) || !GetUpdateRect(hwnd, nullptr, FALSE)) return TRUE;
  *reinterpret_cast<bool*>(param) = true;
  return FALSE;
}

// Whether the window or any of its shown controls still has something to paint.
bool PaintPending(HWND top) {
  bool pending = GetUpdateRect(top, nullptr, FALSE) != 0;
  if (!pending) EnumChildWindows(top, AnyUpdate, reinterpret_cast<LPARAM>(&pending));
  return pending;
}

COLORREF ScreenPixel(POINT p) {
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

}  // namespace

int Pixel(const Options& o) {
  char* end = nullptr;
  long x = std::strtol(o.args[2].c_str(), &end, 10);
  if (*end) return Fail("pixel: X must be a number");
  long y = std::strtol(o.args[3].c_str(), &end, 10);
  if (*end) return Fail("pixel: Y must be a number");
  HWND top = WaitFor(o);
  if (!top) return 1;
  // Painting follows showing: the window paints everything once more, and the colour
  // counts when that painting is done and the screen shows the same colour before and
  // after the program's thread has answered a message (its painting has reached the
  // screen, which happens when the thread next waits for messages).
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  POINT p{x, y};
  ClientToScreen(top, &p);
  const DWORD start = GetTickCount();
  COLORREF c = CLR_INVALID;
  for (;;) {
    if (!PaintPending(top)) {
      COLORREF before = ScreenPixel(p);
      if (!ThreadAnswered(top, o.target.timeoutMs))
        return Fail("pixel: the program does not answer");
      c = ScreenPixel(p);
      if (c == before) break;
    }
    if (GetTickCount() - start >= o.target.timeoutMs)
      return Fail(Format("pixel: the window still paints after %lu ms", o.target.timeoutMs));
    Sleep(kPollMs);
  }
  if (c == CLR_INVALID) return Fail("pixel: the point is off the screen");
  PrintLine(Format("rgb %u %u %u", GetRValue(c), GetGValue(c), GetBValue(c)));
  return 0;
}

}  // namespace drive
