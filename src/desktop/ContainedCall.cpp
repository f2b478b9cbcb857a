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
//
// A stack overflow cannot wait for the last-chance filter: the dispatcher walks every
// frame of the exhausted stack first and runs out of room on the way.  The thread keeps
// a reserve at the bottom of its stack (SetThreadStackGuarantee), and a vectored
// handler, called before any frame is looked at, leaves through the guard at once.
// The overflow is raised when the stack runs into a guard page with only the reserve
// left below it.  The system moves its guard page down as the stack grows, but a stack
// committed in full from the start (the main thread under Wine) has its one guard page
// at its very end, with no room below it, and each overflow uses the guard page up: so
// a guard page is set where the reserve begins at the start and again after each
// overflow, and the next overflow is raised in time instead of ending the process.
#include "desktop/ContainedCall.h"

#include <csignal>
#include <cstdint>

#include "win/Handles.h"

namespace cv::desktop {
namespace {

// The stack kept back for the handling of an overflow: the exception's records and
// the few calls from the dispatcher to OverflowHandler.
constexpr ULONG kOverflowReserve = 64 * 1024;

struct Guard {
  void* resume[5];  // __builtin_setjmp's buffer
  Guard* outer;
  bool overflowed;  // the call ended in a stack overflow
};

Guard* activeGuard = nullptr;  // the innermost call in progress
DWORD guardThread = 0;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
bool handlersInstalled = false;

[[noreturn]] void ResumeAfterFault() { __builtin_longjmp(activeGuard->resume, 1); }

bool InsideGuard() { return activeGuard && GetCurrentThreadId() == guardThread; }

LONG WINAPI LastChanceFilter(EXCEPTION_POINTERS* info) {
  if (InsideGuard()) ResumeAfterFault();
  return previousFilter ? previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

// First in line for every exception of the process; takes only a stack overflow inside
// a call, and leaves the others to the frames and the last-chance filter.
LONG WINAPI OverflowHandler(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW || !InsideGuard())
    return EXCEPTION_CONTINUE_SEARCH;
  activeGuard->overflowed = true;
  ResumeAfterFault();
}

// A guard page of this thread's stack right above the reserve, unless one is there or
// the memory is not committed yet (the system's own guard page then still lies above
// it), or the stack is in use down to there.
void ArmStackGuard() {
  char* const frame = static_cast<char*>(__builtin_frame_address(0));
  MEMORY_BASIC_INFORMATION stack{};
  if (VirtualQuery(frame, &stack, sizeof stack) != sizeof stack) return;
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const uintptr_t page = system.dwPageSize;
  // The stack's lowest page is never usable; the reserve lies right above it.
  char* const guard = static_cast<char*>(stack.AllocationBase) + page + kOverflowReserve;
  if (reinterpret_cast<uintptr_t>(frame) < reinterpret_cast<uintptr_t>(guard) + 4 * page) return;
  MEMORY_BASIC_INFORMATION at{};
  if (VirtualQuery(guard, &at, sizeof at) != sizeof at) return;
  if (at.State != MEM_COMMIT || (at.Protect & PAGE_GUARD) != 0) return;
  DWORD old = 0;
  VirtualProtect(guard, page, PAGE_READWRITE | PAGE_GUARD, &old);
}

// Once, on the GUI thread (the only one that calls): the handlers and the reserve.
void InstallHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  previousFilter = SetUnhandledExceptionFilter(LastChanceFilter);
  AddVectoredExceptionHandler(1, OverflowHandler);
  ULONG reserve = kOverflowReserve;
  SetThreadStackGuarantee(&reserve);
  ArmStackGuard();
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
  InstallHandlers();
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
  if (guard.overflowed) ArmStackGuard();
  activeGuard = guard.outer;
  guardThread = outerThread;
  std::signal(SIGABRT, previousAbort == SIG_ERR ? SIG_DFL : previousAbort);
  return returned;
}

}  // namespace cv::desktop
