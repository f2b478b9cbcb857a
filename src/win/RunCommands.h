// RUN, RUNH, RUNM, RUNZ and SHELL on the Windows shell.
#pragma once

#include "interp/Interp.h"

namespace cv::win {

void InstallRunCommands(Interp& in);

}  // namespace cv::win
