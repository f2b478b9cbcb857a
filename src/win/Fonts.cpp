// Font creation and text measurement.
#include "win/Fonts.h"

#include <cstring>

#include "win/Scale.h"

namespace cv::win {

UniqueFont CreatePixelFont(const char* face, int pixelHeight, bool bold) {
  LOGFONTA lf{};
  lf.lfHeight = -pixelHeight;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  // strncpy copies at most LF_FACESIZE - 1 bytes, so a long face is cut and the zeroed LOGFONT's
  // last byte still ends it.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return UniqueFont(CreateFontIndirectA(&lf));
}

UniqueFont CreateDefaultUiFont() {
  // 8 points become pixels at the screen's density. For example, at 120 pixels per inch MulDiv(8,
  // 120, 72) rounds 13.33 to 13.
  return CreatePixelFont("MS Sans Serif", MulDiv(8, ScreenPixelsPerInch(), 72));
}

SIZE MeasureText(HFONT font, const std::string& text) {
  SIZE size{0, 0};
  ScreenDc dc;
  if (!dc.get()) return size;
  // Without a font the stock GUI font is measured. select is destroyed before dc, so the old font
  // is put back before the DC is released.
  SelectObjectScope select(dc.get(),
                           font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, 0, 0};
  // Empty text counts as one line of the font: width 0 and height tmHeight.
  if (text.empty()) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc.get(), &tm);
    size.cy = tm.tmHeight;
    return size;
  }
  DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX);
  size.cx = r.right - r.left;
  size.cy = r.bottom - r.top;
  return size;
}

}  // namespace cv::win
