// A headless run: when CORVANE_HEADLESS is set, the runtime shows no message box,
// question or input prompt; their texts go to standard output and the answers come from
// standard input, a failed run says so in words on standard error and ends with exit code 1.
// For scripts run unattended (tests, CI); the dialog itself still works.
#pragma once

#include "host/WinHost.h"

namespace cv::host {

// True when the environment asks for a headless run; then the host's boxes use the
// standard streams: the program's own when it was started with them redirected, otherwise
// those of the console it was started from.
bool StartHeadless(WinHost& host);

}  // namespace cv::host
