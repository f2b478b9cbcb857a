// Commands that act on the Windows desktop and need no window of the runtime: BEEP,
// PLAY, WINHELP, EXITWIN and the operation check of LINK.
#pragma once

#include "interp/Interp.h"

namespace cv::win {

// Puts the desktop handlers into the interpreter's command table (after the core's own).
void InstallDesktopCommands(Interp& in);

}  // namespace cv::win
