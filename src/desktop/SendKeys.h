// SendKeys: plays a WINDOW SEND text as key presses at the system input level.
#pragma once

#include <string_view>

#include "interp/Interp.h"
#include "win/Handles.h"

namespace cv::desktop {

// Activates the window, then types the keys text character by character, waiting
// SendKeysDelay milliseconds (with the script's messages running) before each one.
// Sets OkFlag.
void SendKeys(Interp& in, HWND window, std::string_view keys);

}  // namespace cv::desktop
