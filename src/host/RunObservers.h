// The trace and the profile of a run in the Windows runtime, asked for through the
// environment: CORVANE_TRACE names the file that gets every line as it runs, and
// CORVANE_PROFILE the file that gets the costliest lines at the end of the run.  A GUI
// program has no standard error, so both go to files.
#pragma once

#include <cstdio>
#include <memory>

#include "interp/Interp.h"
#include "interp/LineObserver.h"

namespace cv::host {

class RunObservers {
 public:
  // Opens the files the environment names and sets the run's observer.
  explicit RunObservers(Interp& in);

  // Writes the profile (if asked for) and closes the files.  Once; the end of the object
  // does it otherwise.
  void Finish();

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using File = std::unique_ptr<std::FILE, FileCloser>;

  File traceFile_;
  File profileFile_;
  LineWatch watch_;  // after the files: it is finished before they are closed
};

}  // namespace cv::host
