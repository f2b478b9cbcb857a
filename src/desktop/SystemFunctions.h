// The system information functions on Win32: @SHORTNAME, @CURDIR, @WINDIR, @SYSINFO,
// @VERINFO, @VOLINFO and @MCI.
#pragma once

#include <string>

#include "interp/Interp.h"

namespace cv::desktop {

void InstallSystemFunctions(Interp& in);

// @VERINFO(file name, letters) (VersionInfo.cpp).
void VerInfo(Interp& in, std::string& result);

}  // namespace cv::desktop
