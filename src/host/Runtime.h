// The start and end of the run: RunScript loads the script and starts it, StartScript
// runs it and reports how it ended, Terminate releases the run and asks the
// application to quit.
#pragma once

#include "host/WinHost.h"
#include "interp/Interp.h"
#include "win/Application.h"

namespace cv::host {

struct Runtime {
  win::Application& app;  // not owned
  WinHost& host;          // not owned
  Interp& in;             // not owned
  bool terminated = false;
  // 1 after a run that ended with an error report, otherwise 0: the exit code of a
  // headless run (the runtime's exit code is always 0 otherwise).
  int exitCode = 0;
};

// Decides the script executable, fills the script, sets the start values and runs it.
void RunScript(Runtime& rt);
// Runs the script to its end, shows a run time error, then Terminate.
void StartScript(Runtime& rt);
// Closes the dialog, frees what the run acquired and posts the quit request.  Once.
void Terminate(Runtime& rt);

}  // namespace cv::host
