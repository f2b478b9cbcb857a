// Integer arithmetic, tests, comparisons and @HEX.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

// One case for CheckMath: the line is expanded through Script::Param, then the text it yields, the
// ErrorCode and the OkFlag are all checked.
struct MathCase {
  const char* line;
  // When a function fails partway, the operands it never read stay in the line, so this may hold
  // leftovers: @SUM(1,x,3) leaves "3)".
  const char* value;  // the line's first parameter after expansion
  int32_t error;
  bool ok;  // OkFlag afterwards
};

// Every case starts with OkFlag opposite to the expected one, so each case shows that
// the flag was set (or, for functions that leave it alone, use ok = true: the start).
void CheckMath(const std::vector<MathCase>& cases, bool leavesOkFlag = false) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh Script for each case, so no variable, ErrorCode or OkFlag carries over from an
    // earlier case.
    Script s;
    // With leavesOkFlag the flag is not preset, so c.ok must match what a new Script holds when
    // the function never writes it.
    if (!leavesOkFlag) s.in.okFlag = !c.ok;
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(s.in.okFlag, c.ok);
  }
}

// Operands are 32-bit and wrap: 2147483647 plus 1 gives -2147483648. A leading $ reads hex, so -5
// plus $10 is -5 + 16 = 11. An empty operand adds nothing.
TEST(IntegerFunctions, SumReadsUntilTheParenthesis) {
  CheckMath({
      {"@SUM(1,2,3,4)", "10", 0, true},
      {"@SUM(5)", "5", 0, true},
      {"@SUM()", "0", 0, true},
      {"@SUM(1,2,)", "3", 0, true},
      {"@SUM(-5,$10)", "11", 0, true},
      {"@SUM(2147483647,1)", "-2147483648", 0, true},
      {"@SUM(1,x)", "", 25, false},
      {"@SUM(1,2,x)", "", 25, false},
      // Operands after the failing one stay in the line.
      {"@SUM(1,x,3)", "3)", 25, false},
      {"@SUM(x,2)", "2)", 25, false},
      {"@SUM(1,2,x,4)", "4)", 25, false},
      {"@SUM(1, 2 ,3)", "3)", 25, false},
      {"@SUM(1,2", "1", 0, true},
  });
}

// @DIV truncates toward zero, so -7/2 and 7/-2 both give -3. A zero or empty divisor, or
// -2147483648 divided by -1, yields an empty value with error 26 and leaves OkFlag true. @PROD
// wraps like @SUM: 46341 times 46341 is 2147488281, which wraps to -2147479015.
TEST(IntegerFunctions, DifferenceProductQuotientSuccessor) {
  CheckMath({
      {"@DIFF(2,5)", "-3", 0, true},
      {"@DIFF(-2147483648,1)", "2147483647", 0, true},
      {"@DIFF(x,1)", "1)", 25, false},
      {"@DIFF(5 ,2)", "2)", 25, false},
      {"@DIFF(5,)", "5", 0, true},
      {"@PROD(65536,65536)", "0", 0, true},
      {"@PROD(-3,4)", "-12", 0, true},
      {"@PROD(46341,46341)", "-2147479015", 0, true},
      {"@PROD(3,y)", "", 25, false},
      {"@DIV(7,2)", "3", 0, true},
      {"@DIV(-7,2)", "-3", 0, true},
      {"@DIV(7,-2)", "-3", 0, true},
      {"@DIV(0,5)", "0", 0, true},
      {"@DIV($10,2)", "8", 0, true},
      {"@DIV(1,0)", "", 26, true},
      {"@DIV(1,)", "", 26, true},
      {"@DIV(-2147483648,-1)", "", 26, true},
      {"@DIV(-2147483648,1)", "-2147483648", 0, true},
      {"@SUCC(2)", "3", 0, true},
      {"@SUCC()", "1", 0, true},
      {"@SUCC(2147483647)", "-2147483648", 0, true},
      {"@SUCC(1,2)", "22)", 0, true},
      {"@PRED(-2147483648)", "2147483647", 0, true},
      {"@PRED(x)", "", 25, false},
      {"@PRED(1.5)", "", 25, false},
  });
}

// @ZERO gives "1" for an empty operand or any zero spelling, such as -0 or $0, and "" for any
// other number. Non-numeric text such as x clears OkFlag without setting an error code.
TEST(TestFunctions, ZeroAndNumeric) {
  CheckMath({
      {"@ZERO()", "1", 0, true},
      {"@ZERO(0)", "1", 0, true},
      {"@ZERO(-0)", "1", 0, true},
      {"@ZERO($0)", "1", 0, true},
      {"@ZERO(5)", "", 0, true},
      {"@ZERO(x)", "", 0, false},
  });
  // @NUMERIC leaves OkFlag alone, so each case expects true. A leading space, a missing integer
  // part (.5) and a bare exponent (E5) pass. A trailing space or dot, a $ prefix and a comma fail.
  CheckMath(
      {
          {"@NUMERIC(1.5)", "1", 0, true},      {"@NUMERIC(.5)", "1", 0, true},
          {"@NUMERIC(-.5)", "1", 0, true},      {"@NUMERIC(+12)", "1", 0, true},
          {"@NUMERIC(5.)", "", 0, true},        {"@NUMERIC(E5)", "1", 0, true},
          {"@NUMERIC(1e3)", "1", 0, true},      {"@NUMERIC(1e+05)", "1", 0, true},
          {"@NUMERIC(1.E5)", "1", 0, true},     {"@NUMERIC(+.5e-2)", "1", 0, true},
          {"@NUMERIC(\" 1.5\")", "1", 0, true}, {"@NUMERIC(\"1.5 \")", "", 0, true},
          {"@NUMERIC(1.5e)", "", 0, true},      {"@NUMERIC(e)", "", 0, true},
          {"@NUMERIC(.)", "", 0, true},         {"@NUMERIC(+)", "", 0, true},
          {"@NUMERIC(\"   \")", "", 0, true},   {"@NUMERIC()", "", 0, true},
          {"@NUMERIC(\"1,5\")", "", 0, true},   {"@NUMERIC(12abc)", "", 0, true},
          {"@NUMERIC($10)", "", 0, true},       {"@NUMERIC(1.2.3)", "", 0, true},
      },
      true);
}

// Two numbers are compared by value, so 1 equals 1.0 and 1E2 equals 100. Otherwise the texts are
// compared ignoring case unless EXACT is given, which is why _ sorts above a without EXACT and
// below it with EXACT. The non-ASCII pair is not folded.
TEST(TestFunctions, EqualAndGreater) {
  CheckMath(
      {
          {"@EQUAL(1,1.0)", "1", 0, true},
          {"@EQUAL(1E2,100)", "1", 0, true},
          {"@EQUAL(E5,0)", "1", 0, true},
          {"@EQUAL(-0,0)", "1", 0, true},
          {"@EQUAL(1,2)", "", 0, true},
          {"@EQUAL(abc,ABC)", "1", 0, true},
          {"@EQUAL(abc,ABC,exact)", "", 0, true},
          {"@EQUAL(abc,abc,EXACT)", "1", 0, true},
          {"@EQUAL(,)", "1", 0, true},
          {"@EQUAL(1,x)", "", 0, true},
          {"@EQUAL(\"1 \",1)", "", 0, true},
          {"@EQUAL(\xE9,\xC9)", "", 0, true},
          // The third argument is read only for a text comparison.
          {"@EQUAL(1,1,EXACT)", "1EXACT)", 0, true},
          {"@EQUAL(1,2,x)", "x)", 0, true},
          {"@GREATER(10,9)", "1", 0, true},
          {"@GREATER(10,9x)", "", 0, true},
          {"@GREATER(-1,-2)", "1", 0, true},
          {"@GREATER(1e1,9.5)", "1", 0, true},
          {"@GREATER(9,9)", "", 0, true},
          {"@GREATER(b,A)", "1", 0, true},
          {"@GREATER(a,B)", "", 0, true},
          {"@GREATER(a,B,EXACT)", "1", 0, true},
          {"@GREATER(abc,ab)", "1", 0, true},
          {"@GREATER(ab,abc)", "", 0, true},
          {"@GREATER(_,a)", "1", 0, true},
          {"@GREATER(_,a,exact)", "", 0, true},
          {"@GREATER(\xE9,z)", "1", 0, true},
      },
      true);
  // Neither comparison touches OkFlag or ErrorCode.
  for (const char* line : {"@EQUAL(1,1)", "@GREATER(a,b,EXACT)", "@NUMERIC(x)"}) {
    SCOPED_TRACE(line);
    Script s;
    // Both start at values no comparison would set, so any write by the function shows up as a
    // mismatch.
    s.in.okFlag = false;
    s.in.errorCode = 3;
    s.Param(line);
    EXPECT_FALSE(s.in.okFlag);
    EXPECT_EQ(s.in.errorCode, Code(RunError::DuplicateStyle));
  }
}

// @HEX pads to four digits by default, or to a width from 1 to 15. Widths of 0, 16 or more,
// negative or non-numeric add no padding. Digits are never cut: 65535 at width 2 stays FFFF.
// Negative values print as 32 bits, so -1 gives FFFFFFFF.
TEST(HexFunction, PadsButNeverCuts) {
  CheckMath({
      {"@HEX(255)", "00FF", 0, true},
      {"@HEX(255,1)", "FF", 0, true},
      {"@HEX(255,0)", "FF", 0, true},
      {"@HEX(255,)", "00FF", 0, true},
      {"@HEX(255,8)", "000000FF", 0, true},
      {"@HEX(255,15)", "0000000000000FF", 0, true},
      {"@HEX(255,16)", "FF", 0, true},
      {"@HEX(255,20)", "FF", 0, true},
      {"@HEX(255,-1)", "FF", 0, true},
      {"@HEX(26,x)", "1A", 0, true},
      {"@HEX(65535,2)", "FFFF", 0, true},
      {"@HEX(-1)", "FFFFFFFF", 0, true},
      {"@HEX(0,0)", "0", 0, true},
      {"@HEX()", "0000", 0, true},
      {"@HEX($ABCDEF)", "ABCDEF", 0, true},
      {"@HEX(-2147483648)", "80000000", 0, true},
      {"@HEX(x)", "FFFF8001", 0, false},
  });
}

}  // namespace
}  // namespace cvtest
