// The Windows runtime's lists of families, as the program installs them: every family claims
// rows of its own (nothing is refused), and every command, function and desktop LIST
// operation gets a handler.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include "desktop/DesktopLibraries.h"
#include "host/WinHost.h"
#include "interp/Interp.h"
#include "lib/CoreLibraries.h"

namespace {

TEST(WinInstall, TheWholeSequenceRefusesNothingAndFillsEveryRow) {
  cv::win::Application app(GetModuleHandleA(nullptr), 0);
  cv::host::WinHost host(app);
  cv::Interp in(host);
  cv::InstallCoreLibraries(in);
  cv::desktop::InstallDesktopLibraries(in, app);
  EXPECT_EQ(in.refusedInstalls, 0);
  for (int i = 0; i < cv::kCommandCount; ++i)
    EXPECT_NE(in.commands[static_cast<size_t>(i)], nullptr)
        << "command " << cv::CommandName(static_cast<cv::Cmd>(i));
  for (int i = 0; i < cv::kFunctionCount; ++i)
    EXPECT_NE(in.functions[static_cast<size_t>(i)], nullptr)
        << "function @" << cv::FunctionName(static_cast<cv::Fn>(i));
  for (int i = 0; i < cv::kListOpCount; ++i)
    EXPECT_NE(in.listOperations[static_cast<size_t>(i)], nullptr) << "LIST operation row " << i;

  // The lists again (a second run in the same process): the core's empties every row first.
  cv::InstallCoreLibraries(in);
  cv::desktop::InstallDesktopLibraries(in, app);
  EXPECT_EQ(in.refusedInstalls, 0);
}

}  // namespace

#endif  // _WIN32
