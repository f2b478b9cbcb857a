// RUN, RUNH, RUNM, RUNZ and SHELL: programs and documents started through the shell,
// optionally at another priority and waited for with the message loop kept running.
#include "desktop/RunCommands.h"

// clang-format off
#include "win/Handles.h"  // windows.h must come before the shell's header
#include <shellapi.h>
// clang-format on

#include "commands/Programs.h"
#include "interp/Scanner.h"

namespace cv::desktop {
namespace {

constexpr int32_t kNotStarted = -1;
// How long one wait for the program lasts before waiting messages are let run.
constexpr DWORD kWaitSlice = 100;

struct StartRequest {
  const char* verb;  // nullptr: the file's default action
  std::string file;
  std::string parameters;
  std::string directory;
  int showState;
  int32_t priorityClass;
  bool wait;
};

// StartProgram: the exit code of the program when waited for, 0 when not, -1 when the
// shell did not start it or its exit code could not be read.
int32_t StartProgram(Interp& in, const StartRequest& request) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  // No owner window, the process handle back, and no box of the shell's own on failure.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = request.verb;
  info.lpFile = request.file.c_str();
  info.lpParameters = request.parameters.empty() ? nullptr : request.parameters.c_str();
  info.lpDirectory = request.directory.empty() ? nullptr : request.directory.c_str();
  info.nShow = request.showState;
  if (!ShellExecuteExA(&info)) return kNotStarted;
  win::UniqueKernelHandle process(info.hProcess);

  if (request.priorityClass != kPriorityNormal && process) {
    SetPriorityClass(process.get(), static_cast<DWORD>(request.priorityClass));
  }
  if (!request.wait) return 0;
  if (!process) return kNotStarted;
  while (WaitForSingleObject(process.get(), kWaitSlice) == WAIT_TIMEOUT) {
    in.host->ProcessMessages(in);
  }
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process.get(), &exitCode)) return kNotStarted;
  return static_cast<int32_t>(exitCode);
}

void Finish(Interp& in, int32_t result) {
  in.retCode = result;
  in.okFlag = result != kNotStarted;
}

// RUN command line [, WAIT [, priority]] with the window state of the command word.
void RunWithShowState(Interp& in, int showState) {
  std::string line = NextParamRequired(in);
  if (HasError(in)) return;
  const bool wait = EqualsIgnoreCase(NextParamView(in), "WAIT");
  const int32_t priority = PriorityClassFor(NextParamView(in));
  RunLine split = SplitRunLine(line);
  Finish(in, StartProgram(
                 in, {"open", split.program, split.parameters, "", showState, priority, wait}));
}

void Run(Interp& in) { RunWithShowState(in, SW_SHOW); }
void RunH(Interp& in) { RunWithShowState(in, SW_HIDE); }
void RunM(Interp& in) { RunWithShowState(in, SW_SHOWMAXIMIZED); }
void RunZ(Interp& in) { RunWithShowState(in, SW_SHOWMINIMIZED); }

// SHELL verb, file [, parameters [, directory [, WAIT [, priority]]]].
void Shell(Interp& in) {
  std::string verb = NextParam(in);
  std::string file = NextParamRequired(in);
  std::string parameters = NextParam(in);
  std::string directory = NextParam(in);
  if (HasError(in)) return;
  const bool wait = EqualsIgnoreCase(NextParamView(in), "WAIT");
  const int32_t priority = PriorityClassFor(NextParamView(in));
  Finish(in, StartProgram(in, {verb.empty() ? nullptr : verb.c_str(), file, parameters, directory,
                               SW_SHOW, priority, wait}));
}

}  // namespace

constexpr CommandRow kRunCommands[] = {
    {Cmd::Run, Run}, {Cmd::RunH, RunH}, {Cmd::RunM, RunM}, {Cmd::RunZ, RunZ}, {Cmd::Shell, Shell},
};

void InstallRunCommands(Interp& in) { InstallCommands(in, kRunCommands); }

}  // namespace cv::desktop
