// CallContained: a guard around calls into extension libraries.
//
// How a fault comes back: before the call, __builtin_setjmp notes where to resume.  A
// Windows exception that nothing inside the call handles travels up to the process's
// last-chance filter (SetUnhandledExceptionFilter), which jumps back to that point with
// __builtin_longjmp; abort() raises SIGABRT, whose handler does the same.  A GCC C++
// exception is caught by the catch-all around the call (on i686 it cannot pass the
// library's frames and ends in abort() instead).  The jump leaves the exception
// dispatcher's frames behind; on i686 the chain of exception registrations in the
// thread block still points into them, so it is put back as it was before the call.
#include "win/ContainedCall.h"

#include <csignal>

#include "win/Handles.h"

namespace cv::win {
namespace {

struct Guard {
  void* resume[5];  // __builtin_setjmp's buffer
  Guard* outer;
};

Guard* activeGuard = nullptr;  // the innermost call in progress
DWORD guardThread = 0;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
bool filterInstalled = false;

[[noreturn]] void ResumeAfterFault() { __builtin_longjmp(activeGuard->resume, 1); }

bool InsideGuard() { return activeGuard && GetCurrentThreadId() == guardThread; }

LONG WINAPI LastChanceFilter(EXCEPTION_POINTERS* info) {
  if (InsideGuard()) ResumeAfterFault();
  return previousFilter ? previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void AbortSignal(int) {
  if (InsideGuard()) ResumeAfterFault();
}

// The frame that __builtin_setjmp returns to twice.  Not inlined, so that the resume
// point and the call share one frame that stays alive for the whole call; not
// noexcept, so that no terminate handler stands between the call and the catch-all.
__attribute__((noinline)) bool RunResumable(Guard& guard, void (*call)(void*), void* context) {
  if (__builtin_setjmp(guard.resume) != 0) return false;
  call(context);
  return true;
}

#if defined(__i386__)
// The head of the thread's chain of exception registrations: the first word of the
// thread block, at fs:0.
void* ExceptionChain() {
  void* chain;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(chain));
  return chain;
}
void SetExceptionChain(void* chain) {
  __asm__ volatile("movl %0, %%fs:0" : : "r"(chain) : "memory");
}
#else
void* ExceptionChain() { return nullptr; }
void SetExceptionChain(void*) {}
#endif

}  // namespace

bool CallContained(void (*call)(void*), void* context) noexcept {
  if (!filterInstalled) {
    previousFilter = SetUnhandledExceptionFilter(LastChanceFilter);
    filterInstalled = true;
  }
  Guard guard{};
  guard.outer = activeGuard;
  const DWORD outerThread = guardThread;
  void* const chain = ExceptionChain();
  auto previousAbort = std::signal(SIGABRT, AbortSignal);
  activeGuard = &guard;
  guardThread = GetCurrentThreadId();
  bool returned = false;
  try {
    returned = RunResumable(guard, call, context);
  } catch (...) {
    returned = false;
  }
  if (!returned) SetExceptionChain(chain);
  activeGuard = guard.outer;
  guardThread = outerThread;
  std::signal(SIGABRT, previousAbort == SIG_ERR ? SIG_DFL : previousAbort);
  return returned;
}

}  // namespace cv::win
