// The DDE command and @DDEITEM over the dialog's DDE conversation (win/DdeClient.h).
#pragma once

#include "interp/Interp.h"

namespace cv::desktop {

void InstallDdeCommand(Interp& in);

}  // namespace cv::desktop
