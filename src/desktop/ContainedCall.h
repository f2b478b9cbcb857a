// Calls into code the runtime does not trust (extension libraries), contained.
//
// A fault inside such a call must end that call, not the runtime: an access violation,
// a stack overflow, a Windows exception raised with RaiseException (Microsoft C++
// exceptions are such), a C++ exception of GCC-built code, or abort() (what a C++
// exception that nobody catches ends in).  The call is then abandoned where it stands
// and CallContained returns false; the library's own frames are not unwound, so
// whatever it held is lost, but the runtime's state is as it was before the call.
//
// Exceptions that the library catches itself are never seen here: the runtime steps in
// only when nothing inside the call took the exception (the process's last-chance
// filter, and the catch-all of the frame right above the call).  A stack overflow is
// the exception: it ends the call at once, since no handler inside could run on the
// exhausted stack anyway.
#pragma once

namespace cv::desktop {

// Runs call(context) on this thread; false when it faulted.  GUI thread only; calls
// may nest (a library calling back into the runtime, which calls another library).
bool CallContained(void (*call)(void*), void* context) noexcept;

// The same for any callable object.
template <class Body>
bool CallContained(Body& body) noexcept {
  return CallContained([](void* p) { (*static_cast<Body*>(p))(); }, &body);
}

}  // namespace cv::desktop
