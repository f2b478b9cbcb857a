// What a script cannot exceed: function calls nested too deeply, and lines or values
// beyond the 32-bit positions.  Both end the run with the "Unexpected error" report at
// the line, before the line's command acts.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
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
      {1, false},    {200, false}, {cv::kMaxCallDepth, false}, {cv::kMaxCallDepth + 1, true},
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

// The longest line or value, lowered from 2^31-1 so that the tests need little memory.
constexpr size_t kTestLimit = 1000;

std::unique_ptr<Script> RunLimited(std::vector<std::string> lines) {
  auto s = std::make_unique<Script>(std::move(lines));
  s->in.maxTextLength = kTestLimit;
  s->Run();
  return s;
}

// A line that would grow past the limit ends the run at that line; the value being
// formed is never assigned, and the loop does not go on.
TEST(TextLimit, LineGrowingPastTheLimitEndsTheRun) {
  struct Case {
    std::vector<std::string> lines;
    int32_t line;  // zero-based index of the refused line
    Vars vars;
  };
  const std::string a600(600, 'a');
  const std::vector<Case> cases = {
      // Doubling: 512 characters are the most that fit.
      {{"%A = x", "%N = 0", "REPEAT", "%A = %A%A", "%N = @SUCC(%N)", "UNTIL @EQUAL(%N,40)"},
       3,
       {{'A', std::string(512, 'x')}, {'N', "9"}}},
      // Inside quotes and function arguments alike.
      {{"%A = " + a600, "%B = \"q\"%A\"q\"%A", "%C = after"}, 1, {{'B', ""}, {'C', ""}}},
      {{"%A = " + a600, "%B = @LEN(%A%A)", "%C = after"}, 1, {{'B', ""}, {'C', ""}}},
      // A function result that does not fit.
      {{"%A = " + a600, "LIST 1,CREATE", "LIST 1,ADD,%A", "%B = @ITEM(1)@ITEM(1)", "%C = after"},
       3,
       {{'B', ""}, {'C', ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    auto s = RunLimited(c.lines);
    EXPECT_TRUE(s->in.unexpectedError);
    EXPECT_EQ(s->in.lineNumber, c.line);
    for (const auto& [name, value] : c.vars) {
      SCOPED_TRACE(testing::Message() << "%" << name);
      EXPECT_EQ(s->Var(name), value);
    }
  }
}

// A script line longer than the limit is not run.
TEST(TextLimit, ScriptLineTooLongEndsTheRun) {
  auto s = RunLimited({"%A = one", "%B = " + std::string(kTestLimit, 'b'), "%C = three"});
  EXPECT_TRUE(s->in.unexpectedError);
  EXPECT_EQ(s->in.lineNumber, 1);
  EXPECT_EQ(s->Var('A'), "one");
  EXPECT_EQ(s->Var('B'), "");
}

// A line of exactly the limit's length works.
TEST(TextLimit, LineOfExactlyTheLimitWorks) {
  // "%B = " and twice 495 characters and "12345": 1000 characters.
  auto s = RunLimited({"%A = " + std::string(495, 'a'), "%B = %A%A12345"});
  EXPECT_FALSE(s->in.unexpectedError);
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('B'), std::string(990, 'a') + "12345");
}

// LIST LOADFILE of a file with a line longer than the limit refuses the whole file and
// leaves the list as it was.
TEST(TextLimit, LoadFileWithALineTooLongEndsTheRun) {
  const std::string path = testing::TempDir() + "cv_limit_long.txt";
  {
    std::ofstream f(path, std::ios::binary);
    f << "short\r\n" << std::string(kTestLimit + 1, 'z') << "\r\nend\r\n";
  }
  auto s =
      RunLimited({"LIST 1,CREATE", "LIST 1,ADD,kept", "LIST 1,LOADFILE," + path, "%A = @COUNT(1)"});
  EXPECT_TRUE(s->in.unexpectedError);
  EXPECT_EQ(s->in.lineNumber, 2);
  ASSERT_NE(s->in.listSlots[1], nullptr);
  EXPECT_EQ(s->in.listSlots[1]->Count(), 1);
}

}  // namespace
}  // namespace cvtest
