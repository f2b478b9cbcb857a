// BEEP, PLAY, WINHELP and EXITWIN: the system's sounds, help and shut-down.
#pragma once

#include "interp/Interp.h"

namespace cv::desktop {

void InstallSystemCommands(Interp& in);

}  // namespace cv::desktop
