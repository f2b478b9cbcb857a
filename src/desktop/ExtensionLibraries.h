// EXTERNAL: extension libraries loaded into the run.
#pragma once

#include "interp/Interp.h"
#include "win/Handles.h"

namespace cv::desktop {

// Installs EXTERNAL.  appWindow is the runtime's hidden application window, handed to
// every library's Init; events that libraries raise go to in.pendingEvent.
void InstallExtensionLibraries(Interp& in, HWND appWindow);

}  // namespace cv::desktop
