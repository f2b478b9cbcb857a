// The Windows runtime's handlers: every family claims rows of its own, so nothing is
// installed twice.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include "TestHost.h"
#include "lib/CoreLibraries.h"
#include "win/DesktopCommands.h"

namespace {

TEST(WinInstall, CoreAndDesktopClaimDistinctRows) {
  cvtest::TestHost host;
  cv::Interp in(host);
  cv::InstallCoreLibraries(in);
  cv::win::InstallDesktopCommands(in);
  EXPECT_EQ(in.refusedInstalls, 0);
  // The desktop's rows are filled.
  EXPECT_NE(in.commands[static_cast<size_t>(cv::Cmd::Beep)], nullptr);
  EXPECT_NE(in.commands[static_cast<size_t>(cv::Cmd::IniFile)], nullptr);
  EXPECT_NE(in.functions[static_cast<size_t>(cv::Fn::RegRead)], nullptr);
  EXPECT_NE(in.listOperations[static_cast<size_t>(cv::ListOp::WinList)], nullptr);
}

}  // namespace

#endif  // _WIN32
