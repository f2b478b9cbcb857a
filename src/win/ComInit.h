// COM for the GUI thread: one initialisation balanced by its owner, and the run's one
// holder of it.
#pragma once

#include "interp/Interp.h"
// clang-format off
#include "win/Handles.h"  // windows.h before the other Windows headers
#include <objbase.h>
// clang-format on

namespace cv::win {

// One CoInitialize, balanced by CoUninitialize at the end of the scope when it
// succeeded (a report that COM was initialised already is a success that must be
// balanced too).  Neither copied nor moved: it belongs to its thread.
class ScopedCoInit {
 public:
  ScopedCoInit() noexcept : result_(CoInitialize(nullptr)) {}
  ~ScopedCoInit() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ScopedCoInit(const ScopedCoInit&) = delete;
  ScopedCoInit& operator=(const ScopedCoInit&) = delete;

  HRESULT Result() const noexcept { return result_; }

 private:
  HRESULT result_;
};

// COM for the rest of the run, taken when the run does not hold it yet: the run keeps
// it (ComInitialized) only when the system reports plain success; any other answer is
// balanced at once.  True when the run holds COM.
bool EnsureRunCom(Interp& in);

}  // namespace cv::win
