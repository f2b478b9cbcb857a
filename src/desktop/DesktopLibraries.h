// The desktop families of the Windows runtime: the one list of them.
#pragma once

#include "interp/Interp.h"
#include "win/Application.h"

namespace cv::desktop {

// Installs the desktop's families after the core's (InstallCoreLibraries): system
// commands, LINK, CLIPBOARD, REGISTRY and INIFILE, file listing, the desktop LIST
// operations, programs, system functions, extension libraries, DDE, the dialog (when the
// host has one) and WINDOW with the window functions.
void InstallDesktopLibraries(Interp& in, win::Application& app);

}  // namespace cv::desktop
