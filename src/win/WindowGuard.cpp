// The record of exceptions that escaped a callback.
#include "win/WindowGuard.h"

namespace cv::win {
namespace {

// Process-wide by nature: the callbacks that set it cannot be handed any state of ours
// except through their window, and every message loop of the thread must see it.
bool escaped = false;

}  // namespace

void RecordEscapedException() noexcept { escaped = true; }

bool TakeEscapedException() noexcept { return std::exchange(escaped, false); }

}  // namespace cv::win
