// CVRUN.EXE: the Windows runtime.  Runs the script attached to itself (a compiled
// script) or, under the name CVRUN.EXE, the one attached to the executable named by its
// first argument; without one it shows the about box.  The exit code is 0, except that a
// headless run (Headless.h) ends with 1 after an error.
#include "desktop/DesktopLibraries.h"
#include "host/Headless.h"
#include "host/Resources.h"
#include "host/RunObservers.h"
#include "host/Runtime.h"
#include "host/ScriptStart.h"
#include "host/WinHost.h"
#include "interp/Interp.h"
#include "lib/CoreLibraries.h"
#include "win/Application.h"
#include "win/SystemLibrary.h"
#include "win/WindowGuard.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Libraries loaded by name from here on come from the system directory only, never
  // from beside the program (a downloads folder).
  cv::win::RestrictLibrarySearch();
  cv::win::Application app(instance, cv::host::kMainIconId);
  app.SetTitle(std::string(cv::kProductName));

  cv::host::WinHost host(app);
  cv::Interp in(host);
  cv::win::EscapeAlarm escapeAlarm(in.linesToHostCall);
  cv::InstallCoreLibraries(in);
  cv::desktop::InstallDesktopLibraries(in, app);
  // The regional settings are read once, here; the decimal separator starts as theirs.
  in.locale = host.ReadLocale();
  in.decimalSeparator = in.locale.decimalSeparator;

  const bool headless = cv::host::StartHeadless(host);

  cv::host::Runtime runtime{app, host, in};
  cv::host::RunObservers observers(in);
  cv::host::RunScript(runtime);
  observers.Finish();

  // Lets the messages that the end of the run left behind (a dialog finishing its
  // close) run until the quit request.
  app.RunUntilQuit();
  return headless ? runtime.exitCode : 0;
}
