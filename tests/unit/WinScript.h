// Scripts run through the core with the Windows runtime's families installed, for
// the Win32 tests.  Windows only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestHost.h"
#include "desktop/DesktopLibraries.h"

namespace cvtest {

// Runs the lines with the desktop handlers installed; prepare, when given, sets the
// script up first (an INI file, a buffer size, ...).
inline std::unique_ptr<Script> RunDesktopScript(std::vector<std::string> lines,
                                                const std::function<void(Script&)>& prepare = {}) {
  auto s = std::make_unique<Script>(std::move(lines));
  // The program's own list of the desktop families after the core's; the dialog needs the
  // runtime's host and stays out.
  static cv::win::Application app(GetModuleHandleA(nullptr), 0);
  cv::desktop::InstallDesktopLibraries(s->in, app);
  if (prepare) prepare(*s);
  s->Run();
  return s;
}

}  // namespace cvtest
