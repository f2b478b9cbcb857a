// Connects a headless run to the standard streams.
#include "host/Headless.h"

#include <cstdio>
#include <memory>

namespace cv::host {
namespace {

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

bool StartHeadless(WinHost& host) {
  wchar_t value[8];
  if (GetEnvironmentVariableW(L"CORVANE_HEADLESS", value, static_cast<DWORD>(std::size(value))) ==
      0)
    return false;
  // A program of the GUI subsystem gets no console of its own: started from a console
  // window without redirection, it writes to that one.
  if (!Usable(GetStdHandle(STD_OUTPUT_HANDLE)) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    std::freopen("CONIN$", "r", stdin);
  }
  host.RunHeadless(std::make_unique<StreamBoxes>(stdout, stdin));
  return true;
}

}  // namespace cv::host
