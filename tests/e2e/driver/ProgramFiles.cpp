// What the shell sees of a program file: the icons it extracts from it.
#include "Drive.h"
// Drive.h brings windows.h, which shellapi.h needs first.
#include <shellapi.h>

#include <cstdlib>

namespace drive {

namespace {

// The icon's size and the colour at its centre, drawn over white.
std::string Describe(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return "none";
  BITMAP bm{};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  const int w = bm.bmWidth, h = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(dc, canvas);
  RECT all{0, 0, w, h};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
  COLORREF c = GetPixel(dc, w / 2, h / 2);
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return Format("%d %d rgb %u %u %u", w, h, GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

int Icons(const Options& o) {
  const std::string& path = o.args[1];
  const UINT count = ExtractIconExA(path.c_str(), -1, nullptr, nullptr, 0);
  PrintLine(Format("icons %u", count));
  HICON large = nullptr, small = nullptr;
  if (count > 0 && ExtractIconExA(path.c_str(), 0, &large, &small, 1) > 0) {
    PrintLine("large " + Describe(large));
    PrintLine("small " + Describe(small));
  }
  if (large) DestroyIcon(large);
  if (small) DestroyIcon(small);
  for (size_t i = 2; i < o.args.size(); ++i) {
    const int size = std::atoi(o.args[i].c_str());
    HICON icon = nullptr;
    UINT id = 0;
    UINT got = PrivateExtractIconsA(path.c_str(), 0, size, size, &icon, &id, 1, 0);
    PrintLine(Format("size %d: ", size) + (got == 1 ? Describe(icon) : std::string("none")));
    if (icon) DestroyIcon(icon);
  }
  return 0;
}

}  // namespace drive
