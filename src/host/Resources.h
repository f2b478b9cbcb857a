// Identifiers of the resources in cvrun.rc.
#pragma once

namespace cv::host {

// The program's icon: the first icon of the executable.
inline constexpr int kMainIconId = 1;
// The pointer shape the dialog offers as "Hand".
inline constexpr const char* kHandCursorName = "Hand";

}  // namespace cv::host
