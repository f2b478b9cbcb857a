// Screen resolution.
#include "win/Scale.h"

#include "win/Handles.h"

namespace cv::win {

// Reads LOGPIXELSY from a screen DC, giving 96 when there is no DC or the value is not positive.
int ScreenPixelsPerInch() {
  ScreenDc dc;
  int ppi = dc.get() ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
  return ppi > 0 ? ppi : 96;
}

}  // namespace cv::win
