// The record of exceptions that escaped a callback.
#include "win/WindowGuard.h"

namespace cv::win {

void RecordEscapedException() noexcept { detail::escapedException = true; }

bool TakeEscapedException() noexcept { return std::exchange(detail::escapedException, false); }

}  // namespace cv::win
