// CLIPBOARD: empties the clipboard, replaces its text or appends a line to it.
#pragma once

#include "interp/Interp.h"

namespace cv::desktop {

void InstallClipboardCommand(Interp& in);

}  // namespace cv::desktop
