// CallContained on faults of every kind, each of them twice in a row: the call ends,
// the guard is ready for the next one, and a call that does not fault still returns.
// Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "desktop/ContainedCall.h"
#include "win/Handles.h"

namespace {

volatile int* nowhere = nullptr;
volatile int deepest = -1;  // never reached

int Descend(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == deepest) return 0;
  return Descend(depth + 1) + frame[0];
}

struct FaultCase {
  const char* name;
  void (*fault)();
};

TEST(WinContainedCall, EveryFaultEndsTheCallAndTheNextCallRuns) {
  const FaultCase cases[] = {
      {"access violation", [] { *nowhere = 1; }},
      {"Windows exception", [] { RaiseException(0xE0001234, 0, 0, nullptr); }},
      {"stack overflow", [] { Descend(0); }},
      {"C++ exception", [] { throw std::runtime_error("out of the call"); }},
      {"abort", [] { std::abort(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      bool after = false;
      auto faulting = [&] {
        c.fault();
        after = true;
      };
      EXPECT_FALSE(cv::desktop::CallContained(faulting));
      EXPECT_FALSE(after);
      int value = 0;
      auto plain = [&] { value = 7; };
      EXPECT_TRUE(cv::desktop::CallContained(plain));
      EXPECT_EQ(value, 7);
    }
  }
}

// A fault inside a nested call ends only that call: the outer one goes on.
TEST(WinContainedCall, NestedOverflowEndsOnlyTheInnerCall) {
  bool innerReturned = true;
  bool outerFinished = false;
  auto outer = [&] {
    auto inner = [] { Descend(0); };
    innerReturned = cv::desktop::CallContained(inner);
    outerFinished = true;
  };
  EXPECT_TRUE(cv::desktop::CallContained(outer));
  EXPECT_FALSE(innerReturned);
  EXPECT_TRUE(outerFinished);
}

}  // namespace

#endif  // _WIN32
