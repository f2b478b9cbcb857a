// The runtime's name and the version text that scripts read (@SYSINFO) and the about box
// shows.
#pragma once

#include <string_view>

namespace cv {

inline constexpr std::string_view kProductName = "Corvane";
inline constexpr std::string_view kVersionText = "2.22 / 32-bit";

}  // namespace cv
