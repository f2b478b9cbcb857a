// Colours on the screen: what the user sees at a point of a window.
#include "Drive.h"

namespace drive {

int Pixel(const Options& o) {
  char* end = nullptr;
  long x = std::strtol(o.args[2].c_str(), &end, 10);
  if (*end) return Fail("pixel: X must be a number");
  long y = std::strtol(o.args[3].c_str(), &end, 10);
  if (*end) return Fail("pixel: Y must be a number");
  HWND top = WaitFor(o);
  if (!top) return 1;
  // Painting follows showing; give the window a moment to finish it.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(200);
  POINT p{x, y};
  ClientToScreen(top, &p);
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  if (c == CLR_INVALID) return Fail("pixel: the point is off the screen");
  PrintLine(Format("rgb %u %u %u", GetRValue(c), GetGValue(c), GetBValue(c)));
  return 0;
}

}  // namespace drive
