// The text of one of our own windows (a caption, an edit field, a static text).
#pragma once

#include <string>

#include "win/Handles.h"

namespace cv::win {

inline std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  int got = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace cv::win
