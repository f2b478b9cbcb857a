// LINK CREATE: a shell shortcut file (".LNK") for a program, document or folder.
#pragma once

#include "interp/Interp.h"

namespace cv::desktop {

void InstallLinkCommand(Interp& in);

}  // namespace cv::desktop
