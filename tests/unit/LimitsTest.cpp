// What a script cannot exceed: function calls nested too deeply, and lines or values
// beyond the 32-bit positions.  Both end the run with the "Unexpected error" report at
// the line, before the line's command acts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

// "@LEN(" nested `depth` times around "x".
std::string NestedLen(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "@LEN(";
  s += 'x';
  s.append(static_cast<size_t>(depth), ')');
  return s;
}

TEST(CallDepth, DeepNestingEndsTheRunAtItsLine) {
  struct Case {
    int depth;
    bool refused;
  };
  const std::vector<Case> cases = {
      {1, false},
      {200, false},
      {cv::kMaxCallDepth, false},
      {cv::kMaxCallDepth + 1, true},
      {30000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    auto s = RunScript({"%A = start", "%A = " + NestedLen(c.depth), "INFO %A", "%B = after"});
    EXPECT_EQ(s->in.unexpectedError, c.refused);
    EXPECT_EQ(s->in.errorCode, 0);
    if (c.refused) {
      EXPECT_EQ(s->in.lineNumber, 1);  // the report names the nesting line
      EXPECT_EQ(s->Var('B'), "");
      EXPECT_TRUE(s->host.boxes.empty());
      EXPECT_EQ(cv::UnexpectedErrorText(s->in), "Unexpected error\rat line   1");
    } else {
      EXPECT_EQ(s->Var('B'), "after");
      ASSERT_EQ(s->host.boxes.size(), 1u);
      EXPECT_EQ(s->host.boxes[0].text, "1");
    }
  }
}

// The command of the line whose nesting is refused does not act: INFO shows no box.
TEST(CallDepth, RefusedLineShowsNoBox) {
  auto s = RunScript({"INFO " + NestedLen(30000), "INFO not reached"});
  EXPECT_TRUE(s->in.unexpectedError);
  EXPECT_EQ(s->in.lineNumber, 0);
  EXPECT_TRUE(s->host.boxes.empty());
}

// Calls side by side do not add up: only calls inside one another count.
TEST(CallDepth, CallsSideBySideAreNotNested) {
  std::string line = "%A = ";
  for (int i = 0; i < 1000; ++i) line += "@LEN(" + NestedLen(100) + ")";
  auto s = RunScript({line});
  EXPECT_FALSE(s->in.unexpectedError);
  EXPECT_EQ(s->Var('A'), std::string(1000, '1'));
}

}  // namespace
}  // namespace cvtest
