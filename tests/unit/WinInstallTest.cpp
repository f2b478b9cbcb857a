// The Windows runtime's lists of families, as the program installs them: every family claims
// rows of its own (nothing is refused), and every command, function and desktop LIST
// operation gets a handler; and each family fills its rows only through the installers,
// so a second install of a family is refused and changes nothing.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include "desktop/ClipboardCommand.h"
#include "desktop/DdeCommand.h"
#include "desktop/DesktopLibraries.h"
#include "desktop/ExtensionLibraries.h"
#include "desktop/FileList.h"
#include "desktop/IniFiles.h"
#include "desktop/LinkCommand.h"
#include "desktop/ListOps.h"
#include "desktop/RunCommands.h"
#include "desktop/SystemCommands.h"
#include "desktop/SystemFunctions.h"
#include "desktop/WindowRefs.h"
#include "dialogs/DlgForm.h"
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

// A family that wrote its rows directly would replace them silently (and could replace
// another family's); through the installers a second install is refused row by row.
TEST(WinInstall, EachDesktopFamilyInstalledAgainIsRefusedAndChangesNothing) {
  cv::win::Application app(GetModuleHandleA(nullptr), 0);
  cv::host::WinHost host(app);
  cv::Interp in(host);
  struct Family {
    const char* name;
    void (*install)(cv::Interp&, cv::win::Application&);
  };
  const Family families[] = {
      {"system commands",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallSystemCommands(i); }},
      {"LINK", [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallLinkCommand(i); }},
      {"CLIPBOARD",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallClipboardCommand(i); }},
      {"REGISTRY and INIFILE",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallRegistryIniCommands(i); }},
      {"@REGREAD and @INIREAD",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallRegistryIniFunctions(i); }},
      {"file listing",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallFileListing(i); }},
      {"LIST operations",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallListOperations(i); }},
      {"RUN commands",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallRunCommands(i); }},
      {"system functions",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallSystemFunctions(i); }},
      {"EXTERNAL",
       [](cv::Interp& i, cv::win::Application& a) {
         cv::desktop::InstallExtensionLibraries(i, a.Window());
       }},
      {"DDE", [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallDdeCommand(i); }},
      {"DIALOG", [](cv::Interp& i, cv::win::Application& a) { cv::dialogs::InstallDialogs(i, a); }},
      {"WINDOW",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallWindowCommand(i); }},
      {"window functions",
       [](cv::Interp& i, cv::win::Application&) { cv::desktop::InstallWindowFunctions(i); }},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    cv::InstallCoreLibraries(in);
    cv::desktop::InstallDesktopLibraries(in, app);
    const auto commands = in.commands;
    const auto functions = in.functions;
    const auto listOperations = in.listOperations;
    family.install(in, app);
    EXPECT_GT(in.refusedInstalls, 0);
    EXPECT_TRUE(in.commands == commands);
    EXPECT_TRUE(in.functions == functions);
    EXPECT_TRUE(in.listOperations == listOperations);
  }
}

}  // namespace

#endif  // _WIN32
