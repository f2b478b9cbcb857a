// RUN, RUNH, RUNM, RUNZ and SHELL on the Windows shell.
#pragma once

#include "interp/Interp.h"

namespace cv::desktop {

void InstallRunCommands(Interp& in);

}  // namespace cv::desktop
