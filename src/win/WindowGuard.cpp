// The record of exceptions that escaped a callback.
#include "win/WindowGuard.h"

namespace cv::win {

void RecordEscapedException() noexcept {
  detail::escapedException = true;
  if (detail::escapeAlarm != nullptr) *detail::escapeAlarm = 0;
}

bool TakeEscapedException() noexcept { return std::exchange(detail::escapedException, false); }

}  // namespace cv::win
