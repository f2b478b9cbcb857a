// Commands that act on the Windows desktop and need no window of the runtime: BEEP,
// PLAY, WINHELP, EXITWIN, REGISTRY and INIFILE (with the functions @REGREAD and
// @INIREAD), file listing and the desktop LIST operations.
#pragma once

#include "interp/Interp.h"

namespace cv::win {

// Puts the desktop handlers into the interpreter's command and function tables (after
// the core's own).
void InstallDesktopCommands(Interp& in);

}  // namespace cv::win
