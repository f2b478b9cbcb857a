// The list of the desktop families, in the order their rows are filled.
#include "desktop/DesktopLibraries.h"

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

namespace cv::desktop {

void InstallDesktopLibraries(Interp& in, win::Application& app) {
  // BEEP, PLAY, WINHELP and EXITWIN.
  InstallSystemCommands(in);
  // LINK CREATE and CLIPBOARD.
  InstallLinkCommand(in);
  InstallClipboardCommand(in);
  // REGISTRY and INIFILE, with their functions @REGREAD and @INIREAD.
  InstallRegistryIniCommands(in);
  InstallRegistryIniFunctions(in);
  // LIST FILELIST and @FILE.
  InstallFileListing(in);
  // LIST REGKEYS, REGVALS, COPY, PASTE and WINLIST.
  InstallListOperations(in);
  // RUN, RUNH, RUNM, RUNZ and SHELL.
  InstallRunCommands(in);
  // @SHORTNAME, @CURDIR, @WINDIR, @SYSINFO, @VERINFO, @VOLINFO and @MCI.
  InstallSystemFunctions(in);
  // EXTERNAL and the calls of extension libraries' commands and functions.
  InstallExtensionLibraries(in, app.Window());
  // DDE and @DDEITEM.
  InstallDdeCommand(in);
  // DIALOG, its functions and the dropped files.
  dialogs::InstallDialogs(in, app);
  // WINDOW and the window functions.
  InstallWindowCommand(in);
  InstallWindowFunctions(in);
}

}  // namespace cv::desktop
