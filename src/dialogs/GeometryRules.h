// Sizes in definitions: the scaling of lengths given by the script and the default
// height of single-line elements.
#pragma once

#include <cstdint>

namespace cv::dialogs {

// A length given by the script: L * ppi / scaleBase (product first, truncated toward
// zero), or L unchanged while scaleBase is 0.
inline int32_t ScaleLength(int32_t length, int32_t pixelsPerInch, int32_t scaleBase) {
  if (scaleBase == 0) return length;
  int64_t scaled = static_cast<int64_t>(length) * pixelsPerInch / scaleBase;
  if (scaled > INT32_MAX) return INT32_MAX;
  if (scaled < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

// The default height of single-line elements, before scaling.
inline int32_t LineHeight(int32_t pixelsPerInch) { return pixelsPerInch / 6 + 2; }

}  // namespace cv::dialogs
