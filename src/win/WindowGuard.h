// Keeps C++ exceptions from crossing into the system.
//
// A window procedure, DDE callback or enumeration callback is called by Windows code
// that cannot unwind C++ frames (x64 SEH and i686 DWARF unwinding both stop there), so
// every callback of ours runs its body inside Guarded().  An exception that escapes the
// body is recorded here; whoever dispatched the message (the runtime's message loops)
// takes the record afterwards and reports it as the run's unexpected error.
#pragma once

#include <cstdint>
#include <utility>

namespace cv::win {

namespace detail {
// Process-wide by nature: the callbacks that set it cannot be handed any state of ours
// except through their window, and every message loop of the thread must see it.
inline bool escapedException = false;
inline int32_t* escapeAlarm = nullptr;
}  // namespace detail

// Notes that an exception escaped a callback.  GUI thread only.
void RecordEscapedException() noexcept;

// While it lives, a recorded escape also sets the count it was given to zero: the
// interpreter's lines until it next calls its host, so that an escape is reported before
// the next line even where the host is called only every few lines.
class EscapeAlarm {
 public:
  explicit EscapeAlarm(int32_t& linesToHostCall) noexcept {
    detail::escapeAlarm = &linesToHostCall;
  }
  ~EscapeAlarm() { detail::escapeAlarm = nullptr; }
  EscapeAlarm(const EscapeAlarm&) = delete;
  EscapeAlarm& operator=(const EscapeAlarm&) = delete;
};

// True (once) when an exception escaped a callback since the last call.
bool TakeEscapedException() noexcept;

// True while a recorded escape waits to be taken: the look between two script lines.
inline bool EscapedExceptionWaiting() noexcept { return detail::escapedException; }

// Runs body() and returns its result; an exception becomes a record and fallback.
template <class Result, class Body>
Result Guarded(Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    RecordEscapedException();
    return fallback;
  }
}

}  // namespace cv::win
