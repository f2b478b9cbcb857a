// The screen's resolution, read where a size is needed (no cached global value).
#pragma once

#include "win/Layout.h"

namespace cv::win {

// Pixels per inch of the screen (LOGPIXELSY of the screen DC); 96 when unknown.
int ScreenPixelsPerInch();

// The design-size scale of the screen (see Layout.h).
inline Scale ScreenScale() { return Scale::FromPixelsPerInch(ScreenPixelsPerInch()); }

}  // namespace cv::win
