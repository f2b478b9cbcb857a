// The list of the Windows runtime's families, in the order their rows are filled.
#include "lib/DesktopLibraries.h"

#include "desktop/ClipboardCommand.h"
#include "desktop/DdeCommand.h"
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
#include "lib/CoreLibraries.h"

namespace cv {

void InstallDesktopLibraries(Interp& in, win::Application& app) {
  InstallCoreLibraries(in);
  // BEEP, PLAY, WINHELP and EXITWIN.
  desktop::InstallSystemCommands(in);
  // LINK CREATE and CLIPBOARD.
  desktop::InstallLinkCommand(in);
  desktop::InstallClipboardCommand(in);
  // REGISTRY and INIFILE, with their functions @REGREAD and @INIREAD.
  desktop::InstallRegistryIniCommands(in);
  desktop::InstallRegistryIniFunctions(in);
  // LIST FILELIST and @FILE.
  desktop::InstallFileListing(in);
  // LIST REGKEYS, REGVALS, COPY, PASTE and WINLIST.
  desktop::InstallListOperations(in);
  // RUN, RUNH, RUNM, RUNZ and SHELL.
  desktop::InstallRunCommands(in);
  // @SHORTNAME, @CURDIR, @WINDIR, @SYSINFO, @VERINFO, @VOLINFO and @MCI.
  desktop::InstallSystemFunctions(in);
  // EXTERNAL and the calls of extension libraries' commands and functions.
  desktop::InstallExtensionLibraries(in, app.Window());
  // DDE and @DDEITEM.
  desktop::InstallDdeCommand(in);
  // DIALOG, its functions and the dropped files.
  dialogs::InstallDialogs(in, app);
  // WINDOW and the window functions.
  desktop::InstallWindowCommand(in);
  desktop::InstallWindowFunctions(in);
}

}  // namespace cv
