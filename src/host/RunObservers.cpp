// Opens the trace and profile files that the environment names.
#include "host/RunObservers.h"

#include "win/Handles.h"

namespace cv::host {
namespace {

// The file a variable names, created afresh (text mode: CR LF line ends); none when the
// variable is missing, empty, or names nothing that can be written.
std::FILE* OpenNamedFile(const wchar_t* variable) {
  wchar_t name[MAX_PATH * 4];
  const DWORD n = GetEnvironmentVariableW(variable, name, static_cast<DWORD>(std::size(name)));
  if (n == 0 || n >= std::size(name)) return nullptr;
  return _wfopen(name, L"w");
}

}  // namespace

RunObservers::RunObservers(Interp& in)
    : traceFile_(OpenNamedFile(L"CORVANE_TRACE")),
      profileFile_(OpenNamedFile(L"CORVANE_PROFILE")),
      watch_(in, traceFile_.get(), profileFile_.get()) {}

void RunObservers::Finish() {
  watch_.Finish();
  traceFile_.reset();
  profileFile_.reset();
}

}  // namespace cv::host
