// Per-line plans: a parameter read through its plan ends exactly as the text splice
// leaves it (value, line, cursor, error, OK flag), and the plan is used where it should be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

struct Outcome {
  int32_t errorCode = 0;
  int32_t lineNumber = 0;
  bool okFlag = false;
  bool unexpectedError = false;
  std::string line;
  int32_t pos = 0;
  std::vector<std::string> variables;
  std::vector<std::string> boxes;
  size_t planned = 0;
};

Outcome RunScript(const std::vector<std::string>& lines, bool fastPaths, size_t maxText) {
  Script s(lines);
  s.in.fastPaths = fastPaths;
  s.in.maxTextLength = maxText;
  s.Var('B') = "1,2)";
  s.Var('C') = "@LEN(abc)%A\"";
  s.Var('D') = "  42";
  s.Var('L') = "there";
  s.Run();
  Outcome o;
  o.errorCode = s.in.errorCode;
  o.lineNumber = s.in.lineNumber;
  o.okFlag = s.in.okFlag;
  o.unexpectedError = s.in.unexpectedError;
  o.line = s.in.cursor.line;
  o.pos = s.in.cursor.pos;
  o.variables.assign(s.in.variables.begin(), s.in.variables.end());
  for (const BoxRecord& b : s.host.boxes) o.boxes.push_back(b.text);
  o.planned = s.in.prescan.planned;
  return o;
}

struct Case {
  std::vector<std::string> lines;
  bool planned;  // at least one parameter is read through a plan
  size_t maxText = cv::kMaxTextLength;
};

TEST(PreScan, PlansEndAsTheTextSplice) {
  const std::vector<Case> cases = {
      {{"%A = 0", "REPEAT", "%A = @SUCC(%A)", "UNTIL @EQUAL(%A,5)", "INFO %A"}, true},
      {{"%A = @SUCC(5)x@PRED(3)y"}, true},
      {{"%A = @SU(1,2,3,4)", "%E = @SUM(1)", "%F = @SUM()"}, true},
      {{"%A = @LEN(%B)", "%E = @LEN(%C)", "%F = @LEN(%B%C%D)"}, true},
      {{"%A = @SUCC(%D)", "%E = @EQUAL(%D,42)"}, true},
      {{"%A = @LEN(@SUCC(@SUCC(1)))"}, true},
      {{"%A = @EQUAL(x,X)", "%E = @EQUAL(x,X,EXACT)", "%F = @GREATER(b,a)"}, true},
      {{"%A = @EQUAL(1.50,1.5)", "%E = @GREATER(@LEN(ab),1)"}, true},
      {{"%A = @SUCC(abc)", "%E = next"}, true},
      {{"%A = @DIV(1,0)"}, true},
      {{"%A = @SUCC(  7 )", "%E = @ZERO( )@NOT()@NULL(x)@BOTH(%B,)"}, true},
      {{"%A = @SUCC(%A),@SUCC(%A)"}, true},
      {{"%A = 100%", "%E = %", "%F = @SUCC(%)", "%G = @LEN(%%)"}, true},
      {{"%A = @SUCC(%0)", "%E = @LEN(%0)"}, true},
      {{"IF @EQUAL(%A,)", "%A = yes", "ELSE", "%A = no", "END"}, true},
      {{"GOTO there", "%A = no", ":there", "%E = yes"}, true},
      {{"GOTO %L", "%A = no", ":there", "%E = yes"}, true},
      {{"GOSUB nowhere", "%A = no"}, true},
      {{"GOTO there ,x", ":there"}, true},
      // Functions that read fewer arguments than the call has leave the rest as text.
      {{"%A = @SUCC(1,2)", "%E = @LEN(a,b)x"}, false},
      // Calls the plans leave to the text splice.
      {{"%A = @LEN (x)"}, false},
      {{"%A = @SUCC(", "%E = @SUCC(1", "%F = @SUCC(1,"}, false},
      {{"%A = @LEN(\"a,b)c\")"}, false},
      {{"%A = @UPPER(x)"}, false},
      {{"%A = @NOSUCH(1)"}, false},
      {{"%A = @LEN(a(b)c)"}, true},
      // Lines that run again run from their plans without the cursor: IF, UNTIL, GOTO,
      // GOSUB and assignments to a variable.  Each case ends on a line that reads the cursor.
      {{"%A = 0", "%T = 1", "REPEAT", "%A = @SUCC(%A)", "IF @EQUAL(%T,1)", "%T = 0", "ELSE",
        "%T = 1", "END", "UNTIL @EQUAL(%A,7)", "INFO %A %T"},
       true},
      {{"%A = 0", ":loop", "%A = @SUCC(%A)", "IF @GREATER(4,%A)", "GOSUB sub", "GOTO loop", "END",
        "INFO %A %S", "STOP", ":sub", "%S = %S@LEN(%A)", "EXIT"},
       true},
      // An error on a later pass: a condition, a value and an IF without its END.
      {{"%N = 3", "REPEAT", "%N = @PRED(%N)", "%A = @DIV(12,%N)", "UNTIL @EQUAL(%N,-5)", "INFO %A"},
       true},
      {{"%N = 2", "REPEAT", "%N = @PRED(%N)", "IF @DIV(1,%N)", "%A = x%A", "UNTIL @ZERO(%N)",
        "INFO %A"},
       true},
      {{"%A = 1", ":top", "IF @EQUAL(%A,1)", "%A = 2", "GOTO top"}, true},
      // GOSUB until the stack is full; UNTIL reached once its loop has closed.
      {{":s", "%A = @SUCC(%A)", "GOSUB s"}, true},
      {{"%A = 0", "REPEAT", "%A = @SUCC(%A)", ":u", "UNTIL @GREATER(%A,1)", "%B = @SUCC(%B)",
        "GOTO u"},
       true},
      // A value that grows past what the line's plan evaluates by itself, and one that
      // reaches the longest text on a later pass.
      {{"%B = ab", "REPEAT", "%C = %B%B", "%B = %C", "UNTIL @GREATER(@LEN(%B),9000)",
        "INFO @LEN(%B)"},
       true},
      {{"%B = ab", "REPEAT", "%C = %B%B", "%B = %C", "UNTIL @GREATER(@LEN(%B),9000)",
        "INFO @LEN(%B)"},
       true,
       3000},
      // A limit that the plans' bound on the line reaches first: they leave every call to
      // the text splice, on every pass.
      {{"%A = 0", "REPEAT", "%A = @SUCC(%A)", "IF @GREATER(%A,1)", "%B = @SUM(%B,%A)", "END",
        "UNTIL @EQUAL(%A,4)", "INFO %A %B"},
       true,
       30},
      // Conditions that compare numbers on some passes and text on others.
      {{"%A = 8", "%B = 0", "REPEAT", "%A = @PRED(%A)", "IF @GREATER(%A,%B)", "%B = x%B", "ELSE",
        "%B = 3", "END", "UNTIL @EQUAL(%A,0)", "INFO %A %B"},
       true},
      // The error trap fires from a line that runs from its plan.
      {{"OPTION ERRORTRAP,h", "%N = 2", ":again", "%N = @PRED(%N)", "%A = @DIV(6,%N)", "GOTO again",
        ":h", "%E = @ERROR(ENL)", "INFO %A %E"},
       true},
      // The longest text is reached while the parameter is read.
      {{"%A = %B%B%B%B@LEN(%C)"}, false, 20},
      {{"%A = @LEN(%C%C%C)"}, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    const Outcome spliced = RunScript(c.lines, false, c.maxText);
    const Outcome fast = RunScript(c.lines, true, c.maxText);
    EXPECT_EQ(spliced.planned, 0u);
    EXPECT_EQ(fast.planned > 0, c.planned);
    EXPECT_EQ(fast.errorCode, spliced.errorCode);
    EXPECT_EQ(fast.lineNumber, spliced.lineNumber);
    EXPECT_EQ(fast.okFlag, spliced.okFlag);
    EXPECT_EQ(fast.unexpectedError, spliced.unexpectedError);
    // A line that runs from its plan leaves the cursor as the line before left it, and a
    // run that ends with an error at such a line ends there: nothing reads the cursor
    // after its line (the error's report and @ERROR take the script's text).
    if (spliced.errorCode == 0) {
      EXPECT_EQ(fast.line, spliced.line);
      EXPECT_EQ(fast.pos, spliced.pos);
    }
    EXPECT_EQ(fast.variables, spliced.variables);
    EXPECT_EQ(fast.boxes, spliced.boxes);
  }
}

// A plan reads the script's text once; the values come from the variables at each pass.
TEST(PreScan, LoopsCountAndJumpThroughPlans) {
  Script s({"%A = 0", ":loop", "%A = @SUCC(%A)", "IF @GREATER(10,%A)", "GOTO loop", "END",
            "GOSUB sub", "STOP", ":sub", "%B = @SUM(%A,%A)", "EXIT"});
  s.Run();
  EXPECT_EQ(s.in.errorCode, 0);
  EXPECT_EQ(s.Var('A'), "10");
  EXPECT_EQ(s.Var('B'), "20");
  EXPECT_GE(s.in.prescan.planned, 30u);
}

}  // namespace
}  // namespace cvtest

namespace cvtest {
namespace {

// Quotes and references are handled in place only before a short rest of the line, so a
// long line of them is still scanned in time linear in its length, with or without the
// fast paths.
TEST(PreScan, LongLinesOfQuotesAndReferencesStayLinear) {
  std::string refs = "%A = ";
  for (int i = 0; i < 500000; ++i) refs += "%C";
  std::string quotes = "%B = ";
  for (int i = 0; i < 500000; ++i) quotes += "\"\"";
  quotes += "x\"y,z\"";
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast);
    Script s({refs, quotes});
    s.in.fastPaths = fast;
    s.Var('C') = "ab";
    s.Run();
    EXPECT_EQ(s.in.errorCode, 0);
    EXPECT_EQ(s.Var('A').size(), 1000000u);
    EXPECT_EQ(s.Var('A').substr(0, 6), "ababab");
    EXPECT_EQ(s.Var('B'), "xy,z");
  }
}

}  // namespace
}  // namespace cvtest

namespace cvtest {
namespace {

// A function this build does not have ends the run as "not available", planned or not.
TEST(PreScan, MissingFunctionIsReportedAsByTheTextSplice) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast);
    Script s({"%A = @SUCC(1)", "%B = after"});
    s.in.fastPaths = fast;
    s.in.functions[static_cast<size_t>(cv::Fn::Succ)] = nullptr;
    s.Run();
    EXPECT_EQ(s.in.unavailable, "@SUCC");
    EXPECT_EQ(s.Var('B'), "");
  }
}

}  // namespace
}  // namespace cvtest
