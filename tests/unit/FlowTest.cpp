// Flow control: labels, GOTO, GOSUB and EXIT, IF blocks, loops, WAIT and STOP.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestHost.h"
#include "interp/Flow.h"
#include "interp/ScriptIndex.h"

namespace cvtest {
namespace {

using FlowCase = ScriptCase;

// Each case lists the script lines, the expected error code, the line the error is reported on (0
// when there is none), and the expected variable values.
void CheckCases(const std::vector<FlowCase>& cases) { CheckScriptCases(cases); }

// GOTO looks for labels from the first line and ignores case. A missing label gives 12, and a
// missing name gives 2. Text after a comma is ignored, but a blank before the comma becomes part
// of the name. In the counting loop, N runs up to 5, because the IF holds only while 5 is greater
// than N.
TEST(Goto, LabelsAreFoundFromTheTop) {
  CheckCases({
      {{"GOTO skip", "%A = no", ":skip", "%B = yes"}, 0, 0, {{'A', ""}, {'B', "yes"}}},
      // Two labels of the same name, in any case: the first one wins.
      {{"%A = s", "GOTO L", ":l", "%A = %A1", "STOP", ":L", "%A = %A2"}, 0, 0, {{'A', "s1"}}},
      {{"GOTO there", ":THERE", "%A = y"}, 0, 0, {{'A', "y"}}},
      {{"%L = there", "GOTO %L", "%A = no", ":there", "%B = yes"}, 0, 0, {{'A', ""}, {'B', "yes"}}},
      {{"GOTO   there,x", "%A = no", ":there", "%B = yes"}, 0, 0, {{'A', ""}, {'B', "yes"}}},
      {{"%N = 0", ":top", "%N = @SUCC(%N)", "IF @GREATER(5,%N)", "GOTO top", "END"},
       0,
       0,
       {{'N', "5"}}},
      // A label with a trailing blank is never found, yet is skipped when reached.
      {{"GOTO loop", ":loop ", "%A = no"}, 12, 1, {{'A', ""}}},
      {{":loop ", "%A = x"}, 0, 0, {{'A', "x"}}},
      {{"GOTO there ,x", ":there"}, 12, 1, {}},
      {{"GOTO there", ":there x"}, 12, 1, {}},
      {{"GOTO :there", ":there"}, 12, 1, {}},
      {{"GOTO", ":"}, 2, 1, {}},
      // No jump while an error is pending, even to an existing label.
      {{"GOTO x@NOSUCH()", "%A = next", ":x)", "%B = label"}, 7, 1, {{'A', ""}, {'B', ""}}},
  });
}

// In the nested case, R becomes 1, then 10 in b, then 102 after returning to a, then 1023 in the
// main part. EXIT with no caller ends the run without error. A missing subroutine label gives 12,
// reported on the GOSUB line.
TEST(Gosub, SubroutinesReturnAfterTheCall) {
  CheckCases({
      {{"GOSUB s", "%A = %A-after", "STOP", ":s", "%A = in", "EXIT"}, 0, 0, {{'A', "in-after"}}},
      {{"GOSUB a", "%R = %R3", "STOP", ":a", "%R = %R1", "GOSUB b", "%R = %R2", "EXIT", ":b",
        "%R = %R0", "EXIT"},
       0,
       0,
       {{'R', "1023"}}},
      {{"EXIT", "%A = x"}, 0, 0, {{'A', ""}}},
      {{"%A = 1", "GOSUB missing", "%A = 2"}, 12, 2, {{'A', "1"}}},
      {{"GOSUB", ":"}, 2, 1, {}},
      {{"GOSUB s@NOSUCH()", ":s)", "%A = jumped"}, 7, 1, {{'A', ""}}},
  });
}

// A GOSUB that fails still leaves its stack entry (depth 1). Only a call that returns through EXIT
// brings the depth back to 0.
TEST(Gosub, FailedCallsKeepTheirEntry) {
  struct Case {
    std::vector<std::string> lines;
    int32_t error;
    int32_t depth;
  };
  const std::vector<Case> cases = {
      {{"GOSUB missing"}, 12, 1},
      {{"GOSUB"}, 2, 1},
      {{"GOSUB s", ":s", "EXIT"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    auto s = RunScript(c.lines);
    EXPECT_EQ(s->in.errorCode, c.error);
    EXPECT_EQ(s->in.gosubDepth, c.depth);
  }
}

TEST(Gosub, EighthLevelFailsAndLeavesTheStack) {
  auto s = RunScript({"%N = 0", ":s", "%N = @SUCC(%N)", "GOSUB s"});
  EXPECT_EQ(s->in.errorCode, Code(RunError::StackFull));
  EXPECT_EQ(s->in.lineNumber, 4);
  EXPECT_EQ(s->Var('N'), "8");
  EXPECT_EQ(s->in.gosubDepth, 7);
  EXPECT_EQ(s->in.gosubStack[7].returnLine, 3);

  // The trap handler's EXIT acts on the seventh level; six callers remain to return.
  auto t = RunScript({"OPTION ERRORTRAP,h", "%N = 0", "GOSUB s", "STOP", ":s", "%N = @SUCC(%N)",
                      "GOSUB s", "%R = %R+", "EXIT", ":h", "%E = @ERROR(E)", "EXIT"});
  EXPECT_EQ(t->in.errorCode, 0);
  EXPECT_EQ(t->Var('N'), "7");
  EXPECT_EQ(t->Var('E'), "10");
  EXPECT_EQ(t->Var('R'), "++++++");
  EXPECT_EQ(t->in.gosubDepth, 0);
}

TEST(Repeat, LoopsAndTheirStack) {
  CheckCases({
      {{"%A = 0", "REPEAT", "%A = @SUCC(%A)", "%B = %B.", "UNTIL @EQUAL(%A,3)"},
       0,
       0,
       {{'A', "3"}, {'B', "..."}}},
      // Control characters around the condition do not count.
      {{"%A = 0", "REPEAT", "%A = @SUCC(%A)", "UNTIL @CR()@EQUAL(%A,2)@TAB()"}, 0, 0, {{'A', "2"}}},
      {{"%I = 0", "REPEAT", "%I = @SUCC(%I)", "%J = 0", "REPEAT", "%J = @SUCC(%J)", "%C = %C.",
        "UNTIL @EQUAL(%J,2)", "UNTIL @EQUAL(%I,3)"},
       0,
       0,
       {{'C', "......"}}},
      // EXIT drops the loops a subroutine left open.
      {{"REPEAT", "GOSUB s", "%A = %A.", "UNTIL @EQUAL(%A,..)", "STOP", ":s", "REPEAT", "EXIT"},
       0,
       0,
       {{'A', ".."}}},
      {{"UNTIL 1"}, 15, 1, {}},
      {{"REPEAT", "UNTIL 1", "%A = x", "UNTIL 1"}, 15, 4, {{'A', "x"}}},
      {{"REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT", "%A = ok"},
       0,
       0,
       {{'A', "ok"}}},
  });
}

TEST(Repeat, StackDepthAfterJumps) {
  struct Case {
    std::vector<std::string> lines;
    int32_t error;
    int32_t depth;
    int32_t top;  // repeatStack[depth] when depth > 0
  };
  const std::vector<Case> cases = {
      {{"REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT"}, 10, 7, 6},
      {{"REPEAT", "GOTO out", "UNTIL 1", ":out"}, 0, 1, 0},
      {{"GOSUB s", "STOP", ":s", "REPEAT", "REPEAT", "EXIT"}, 0, 0, 0},
      {{"%A = x", "REPEAT", "UNTIL %A"}, 0, 0, 0},
      // After a failed eighth REPEAT, UNTIL acts on the seventh loop (line 7): the
      // eighth REPEAT runs and fails again before the loop is left.
      {{"OPTION ERRORTRAP,h", "REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT", "REPEAT",
        "REPEAT", "STOP", ":h", "%C = %C.", "UNTIL @EQUAL(%C,..)"},
       0,
       6,
       6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    auto s = RunScript(c.lines);
    EXPECT_EQ(s->in.errorCode, c.error);
    ASSERT_EQ(s->in.repeatDepth, c.depth);
    if (c.depth > 0) {
      EXPECT_EQ(s->in.repeatStack[static_cast<size_t>(c.depth)], c.top);
    }
    if (c.error == 10) {
      EXPECT_EQ(s->in.lineNumber, 8);
    }
  }
}

// Any non-blank condition counts as true, even "0". An empty condition, blanks only, control
// characters only, or text that starts with a comma counts as false. "I" is taken as IF.
TEST(If, BlocksAndConditions) {
  const std::vector<std::string> block = {"%A = then", "ELSE", "%A = else", "END", "%B = after"};
  struct Cond {
    const char* ifLine;
    const char* a;
  };
  const std::vector<Cond> conditions = {
      {"IF 1", "then"},
      {"IF 0", "then"},
      {"IF %Q", "else"},
      {"IF %P", "then"},
      {"IF @CR()@TAB()", "else"},
      {"IF ,1", "else"},
      {"IF \" \"", "else"},
      {"IF @EQUAL(1,1)", "then"},
      {"IF @EQUAL(1,2)", "else"},
      {"IF", "else"},
      {"I x", "then"},
      {"IF   x  ", "then"},
  };
  for (const auto& c : conditions) {
    std::vector<std::string> lines = {c.ifLine};
    lines.insert(lines.end(), block.begin(), block.end());
    SCOPED_TRACE(c.ifLine);
    Script s(lines);
    // P is given a value before the run so that %P is non-blank, while %Q stays empty.
    s.Var('P') = "p";
    s.Run();
    EXPECT_EQ(s.in.errorCode, 0);
    EXPECT_EQ(s.Var('A'), c.a);
    EXPECT_EQ(s.Var('B'), "after");
  }
}

// While skipping, a nested IF is skipped to its own END, and shortened block words count. A second
// ELSE in a taken branch is skipped like the first. A missing END gives 9, reported on the IF or
// ELSE line where skipping began. ENDIF, :END and REM END are not END.
TEST(If, NestingAndBlockWords) {
  CheckCases({
      {{"IF", "IF 1", "%A = inner-then", "ELSE", "%A = inner-else", "END", "%A = outer-then",
        "ELSE", "%B = outer-else", "END"},
       0,
       0,
       {{'A', ""}, {'B', "outer-else"}}},
      {{"IF 1", "IF", "%A = it", "ELSE", "%A = ie", "END", "%B = ot", "ELSE", "%B = oe", "END"},
       0,
       0,
       {{'A', "ie"}, {'B', "ot"}}},
      {{"IF", "%A = x", "END", "%B = y"}, 0, 0, {{'A', ""}, {'B', "y"}}},
      {{"IF 1", "%A = t", "ELSE", "%A = e", "ELSE", "%A = e2", "END", "%B = y"},
       0,
       0,
       {{'A', "t"}, {'B', "y"}}},
      {{"IF 1", "GOTO out", "END", ":out", "%A = y"}, 0, 0, {{'A', "y"}}},
      // An ELSE reached by running skips a nested block to its own END.
      {{"IF 1", "%A = t", "ELSE", "IF 1", "%A = e", "ELSE", "%A = e2", "END", "%A = e3", "END",
        "%B = y"},
       0,
       0,
       {{'A', "t"}, {'B', "y"}}},
      // Shortened and run-on block words while skipping.
      {{"IF", "%A = x", "EN", "%B = y"}, 0, 0, {{'A', ""}, {'B', "y"}}},
      {{"IF", "%A = x", "ENDX", "%B = y"}, 0, 0, {{'A', ""}, {'B', "y"}}},
      {{"IF", "%A = x", "  end", "%B = y"}, 0, 0, {{'A', ""}, {'B', "y"}}},
      {{"IF", "%A = x", "EL x", "%B = y", "END"}, 0, 0, {{'A', ""}, {'B', "y"}}},
      {{"IF", "I x", "END", "%A = no", "END", "%B = y"}, 0, 0, {{'A', ""}, {'B', "y"}}},
      {{"IF", "%A = x", ":END", "%B = no", "REM END", "%C = no", "END", "%D = y"},
       0,
       0,
       {{'B', ""}, {'C', ""}, {'D', "y"}}},
      // Missing END: 9, reported on the IF or ELSE line.
      {{"%A = 1", "IF", "%A = x"}, 9, 2, {{'A', "1"}}},
      {{"IF", "%A = x", "ENDIF", "%B = y"}, 9, 1, {{'A', ""}}},
      {{"IF 1", "ELSE", "%A = x"}, 9, 2, {{'A', ""}}},
      {{"IF", "IF 1", "END"}, 9, 1, {}},
  });
}

// Only blanks may lead a block word; a tab makes the line Other. A lone E is Other, but "E x" is
// Else. A lone EN is Else, but "EN x" is End. ENDX and ENDD are End, but ENDIF is Other. Run-on
// words are matched as shown by IFELSEND and ELSEND.
TEST(LineKind, ClassifiesBlockWords) {
  using K = cv::LineKindValue;
  struct Case {
    const char* line;
    K kind;
  };
  const std::vector<Case> cases = {
      {"IF x", K::If},
      {"IF", K::If},
      {"I x", K::If},
      {"  IF x", K::If},
      {"ELSE", K::Else},
      {"ELSE x", K::Else},
      {"EL x", K::Else},
      {"EL", K::Else},
      {"E x", K::Else},
      {"EN", K::Else},
      {"END", K::End},
      {"End", K::End},
      {"END ", K::End},
      {"EN x", K::End},
      {"ENDX", K::End},
      {"ENDD", K::End},
      {"   END", K::End},
      {"ENDIF", K::Other},
      {"ENDIF x", K::Other},
      {"E", K::Other},
      {"", K::Other},
      {"   ", K::Other},
      {"  E", K::Other},
      {":END", K::Other},
      {"REM END", K::Other},
      {"\tEND", K::Other},
      {"IFX y", K::Other},
      {"ELSEIF x", K::Other},
      {"LSE x", K::Other},
      {"SEND x", K::Other},
      {"IN x", K::Other},
      {"EXIT", K::Other},
      {"IFELSEND x", K::If},
      {"ELSEND x", K::Else},
      {"IFELSENDX x", K::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("[") + c.line + "]");
    EXPECT_EQ(cv::LineKind(c.line), c.kind);
  }
}

// The rest of a STOP line is not evaluated, so the unknown @NOSUCH( raises no error. Running past
// the last line also ends with code 0.
TEST(Stop, EndsTheRunWithoutError) {
  CheckCases({
      {{"%A = 1", "STOP", "%A = 2"}, 0, 0, {{'A', "1"}}},
      {{"STOP @NOSUCH(", "%A = x"}, 0, 0, {{'A', ""}}},
      {{"%A = 1"}, 0, 0, {{'A', "1"}}},
  });
}

// sleepTime is the length of one pass. pendingBefore is the event already waiting when the run
// starts. elapsed is the expected time on the fake clock, and pending is the event left
// afterwards.
struct WaitCase {
  const char* line;
  int32_t sleepTime;
  const char* pendingBefore;
  uint32_t eventAt;  // milliseconds into the wait; 0 for no event
  uint32_t elapsed;
  const char* pending;
};

// A missing, zero, non-numeric or negative time waits 1000 ms. With several numbers the last one
// counts, and an EVENT in the third field does nothing. A timed-out EVENT wait leaves TIMER.
// Passes run until the time is reached, so 1000 ms with 300 ms passes takes four passes, 1200 ms.
TEST(Wait, TimeOutsAndEventsOnTheFakeClock) {
  const std::vector<WaitCase> cases = {
      {"WAIT", 50, "", 0, 1000, ""},
      {"WAIT 0", 50, "", 0, 1000, ""},
      {"WAIT x", 50, "", 0, 1000, ""},
      {"WAIT -5", 50, "", 0, 1000, ""},
      {"WAIT 3", 50, "", 0, 3000, ""},
      {"WAIT 2,3", 50, "", 0, 3000, ""},
      {"WAIT 2,,EVENT", 50, "", 0, 2000, ""},
      {"WAIT ,EVENT", 50, "", 0, 1000, "TIMER"},
      {"WAIT EVENT,5", 50, "", 0, 5000, "TIMER"},
      {"WAIT event,1", 50, "", 0, 1000, "TIMER"},
      {"WAIT 1,EVENT", 50, "", 0, 1000, "TIMER"},
      {"WAIT 1", 300, "", 0, 1200, ""},
      // An event ends WAIT EVENT and is not replaced by TIMER.
      {"WAIT EVENT,5", 50, "", 2000, 2000, "OKBUTTON"},
      {"WAIT EVENT,5", 50, "", 5000, 5000, "OKBUTTON"},
      {"WAIT EVENT", 50, "", 500, 500, "OKBUTTON"},
      // A plain wait collects the event but runs its time.
      {"WAIT 3", 50, "", 1000, 3000, "OKBUTTON"},
      // A pending event ends WAIT EVENT after one pass.
      {"WAIT EVENT", 50, "OLD", 0, 50, "OLD"},
      {"WAIT EVENT,1", 50, "OLD", 0, 50, "OLD"},
      {"WAIT 1", 50, "OLD", 0, 1000, "OLD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.line << " sleep " << c.sleepTime << " event at " << c.eventAt);
    Script s({c.line});
    s.in.sleepTime = c.sleepTime;
    s.in.pendingEvent = c.pendingBefore;
    const uint32_t start = s.host.ticks;
    bool fired = false;
    // The host calls this on every pass. It sets OKBUTTON once, on the first pass at or after
    // eventAt.
    s.host.onMessages = [&](cv::Interp& in) {
      if (c.eventAt != 0 && !fired && s.host.ticks - start >= c.eventAt) {
        in.pendingEvent = "OKBUTTON";
        fired = true;
      }
    };
    s.Run();
    EXPECT_EQ(s.in.errorCode, 0);
    EXPECT_EQ(s.host.ticks - start, c.elapsed);
    EXPECT_EQ(s.in.pendingEvent, c.pending);
    // Every pass sleeps exactly sleepTime, so the number of sleeps is the elapsed time divided by
    // it.
    EXPECT_EQ(s.host.sleeps.size(), c.elapsed / static_cast<uint32_t>(c.sleepTime));
    for (int32_t ms : s.host.sleeps) EXPECT_EQ(ms, c.sleepTime);
  }
}

// The clock starts 256 ms before the 32-bit tick counter wraps. Elapsed time is found by unsigned
// subtraction, so the wait still lasts 1000 ms.
TEST(Wait, ClockWrapsAndNewerEventsReplaceOlderOnes) {
  Script s({"WAIT 1", "%E = @EVENT()", "%F = @EVENT()"});
  s.host.ticks = 0xFFFFFF00u;
  const uint32_t start = s.host.ticks;
  s.host.onMessages = [&](cv::Interp& in) {
    const uint32_t t = s.host.ticks - start;
    if (t == 100) in.pendingEvent = "FIRSTBUTTON";
    if (t == 200) in.pendingEvent = "SECONDBUTTON";
  };
  s.Run();
  EXPECT_EQ(s.host.ticks - start, 1000u);
  // The event at 200 ms replaces the one at 100 ms. @EVENT returns the pending event and clears
  // it, so the second call gives an empty string.
  EXPECT_EQ(s.Var('E'), "SECONDBUTTON");
  EXPECT_EQ(s.Var('F'), "");
  EXPECT_EQ(s.in.pendingEvent, "");
}

TEST(Wait, StopFlagSetDuringTheWaitEndsIt) {
  Script s({"WAIT 10", "%A = not reached"});
  const uint32_t start = s.host.ticks;
  s.host.onMessages = [&](cv::Interp& in) {
    if (s.host.ticks - start >= 200) in.stopFlag = true;
  };
  s.Run();
  EXPECT_EQ(s.host.ticks - start, 200u);
  EXPECT_EQ(s.Var('A'), "");
  EXPECT_EQ(s.in.pendingEvent, "");
}

}  // namespace
}  // namespace cvtest
