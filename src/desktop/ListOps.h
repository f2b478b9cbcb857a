// The LIST operations that read the desktop: REGKEYS, REGVALS, COPY, PASTE and WINLIST.
#pragma once

#include "interp/Interp.h"

namespace cv::desktop {

// Puts the handlers of REGKEYS, REGVALS, COPY, PASTE and WINLIST into in.listOperations.
void InstallListOperations(Interp& in);

}  // namespace cv::desktop
