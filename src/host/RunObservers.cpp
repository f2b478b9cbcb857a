// Opens the trace and profile files that the environment names.
#include "host/RunObservers.h"

#include <string>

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

RunObservers::RunObservers(Interp& in) : in_(in) {
  traceFile_.reset(OpenNamedFile(L"CORVANE_TRACE"));
  profileFile_.reset(OpenNamedFile(L"CORVANE_PROFILE"));
  if (traceFile_) trace_ = std::make_unique<LineTrace>(traceFile_.get());
  if (profileFile_) profile_ = std::make_unique<LineProfile>();
  if (trace_ && profile_) {
    both_ = std::make_unique<LineObserverPair>(*trace_, *profile_);
    in_.lineObserver = both_.get();
  } else if (trace_) {
    in_.lineObserver = trace_.get();
  } else if (profile_) {
    in_.lineObserver = profile_.get();
  }
}

RunObservers::~RunObservers() { Finish(); }

void RunObservers::Finish() {
  in_.lineObserver = nullptr;
  if (profile_ && profileFile_) profile_->Report(profileFile_.get());
  profile_.reset();
  both_.reset();
  trace_.reset();
  traceFile_.reset();
  profileFile_.reset();
}

}  // namespace cv::host
