// RunScript, StartScript and Terminate.
#include "host/Runtime.h"

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "container/Container.h"
#include "host/ScriptStart.h"

namespace cv::host {
namespace {

std::string ModuleFileName() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

// The first icon stored in a file, in both sizes, to become the program's icon.
void TakeIconOf(win::Application& app, const std::string& path) {
  HICON large = nullptr;
  HICON small = nullptr;
  ExtractIconExA(path.c_str(), 0, &large, &small, 1);
  win::UniqueIcon largeIcon(large);
  win::UniqueIcon smallIcon(small);
  if (largeIcon) app.SetIcons(std::move(largeIcon), std::move(smallIcon));
}

// Fills the script from the script executable.  Whatever goes wrong on the way, running out
// of memory included, gives the warning script of a container that cannot be read: the run
// always has a script and ends with a defined report.
void LoadScript(Runtime& rt) {
  Interp& in = rt.in;
  try {
    ContainerStatus status = ContainerStatus::Corrupt;
    in.scriptLines = LoadScriptLines(in.scriptFileName, &status);
    if (status == ContainerStatus::Ok) TakeIconOf(rt.app, in.scriptFileName);
  } catch (...) {
    std::vector<std::string>().swap(in.scriptLines);
    in.scriptLines.emplace_back(kCorruptLine);
  }
}

// The handler of an exception that escaped message dispatch: the report at once, and the
// run ends when control is back in the main loop.
void ReportUnexpectedError(Runtime& rt) {
  ScriptMessageBox(rt.in, rt.app.Title(), UnexpectedErrorText(rt.in), box::kWarning);
  rt.in.stopFlag = true;
  rt.exitCode = 1;
}

// The report of how the run ended, as a warning box.
void ShowEndReport(Runtime& rt) {
  Interp& in = rt.in;
  const EndReport report = EndOfRunReport(in);
  switch (report.end) {
    case RunEnd::Normal:
      break;
    case RunEnd::Unavailable:
      rt.host.ShowMessageBox(in, rt.app.Title(), UnavailableText(in.unavailable, in.lineNumber),
                             box::kWarning, BoxKind::Message);
      break;
    case RunEnd::UnexpectedError:
    case RunEnd::RunTimeError:
      ScriptMessageBox(in, rt.app.Title(), report.text, box::kWarning);
      // A headless run also tells it in words, for the log of whoever started it.
      if (rt.host.Headless()) std::fputs(EndOfRunInWords(in).c_str(), stderr);
      break;
  }
  if (report.end != RunEnd::Normal) rt.exitCode = 1;
}

}  // namespace

void RunScript(Runtime& rt) {
  Interp& in = rt.in;
  rt.app.SetExceptionHandler([&rt] { ReportUnexpectedError(rt); });
  in.scriptLines.clear();

  const std::string commandLine = GetCommandLineA();
  ScriptChoice choice = ChooseScriptFile(ModuleFileName(), commandLine);
  in.scriptFileName = std::move(choice.scriptFileName);
  in.scriptDirectory = DirectoryPart(in.scriptFileName);
  in.userScriptKey = UserScriptKeyFor(in.scriptFileName);

  if (!in.scriptFileName.empty() && HasExeExtension(in.scriptFileName)) {
    LoadScript(rt);
  } else {
    in.scriptLines.push_back(AboutLine());
  }

  InitInterpreter(in, commandLine, choice.firstField);
  StartScript(rt);
}

void StartScript(Runtime& rt) {
  Interp& in = rt.in;
  try {
    ExecuteScript(in);
  } catch (...) {
    // Not from message dispatch (that is caught in the window procedures) but from a
    // command itself: the run ends with the unexpected error at this line.
    RaiseUnexpectedError(in);
  }
  ShowEndReport(rt);
  Terminate(rt);
}

void Terminate(Runtime& rt) {
  if (rt.terminated) return;
  rt.terminated = true;
  Interp& in = rt.in;
  rt.host.CloseDialog(in);  // if there is one
  FreeScriptResources(in);  // COM too
  in.scriptLines.clear();
  rt.app.Terminate();
}

}  // namespace cv::host
