// Fonts the runtime creates for its own windows.
#pragma once

#include <string>

#include "win/Handles.h"

namespace cv::win {

// A font of the given face and character height in pixels (the cell height without
// internal leading, as a negative LOGFONT height means).
UniqueFont CreatePixelFont(const char* face, int pixelHeight, bool bold = false);

// "MS Sans Serif" at 8 points on the screen: the face and size of the runtime's own
// windows (11 pixels high at 96 pixels per inch).
UniqueFont CreateDefaultUiFont();

// Width and height of a text drawn with a font the way a left-aligned static text
// without word wrap draws it (tabs expanded, "&" shown as is, CR and LF break lines).
SIZE MeasureText(HFONT font, const std::string& text);

}  // namespace cv::win
