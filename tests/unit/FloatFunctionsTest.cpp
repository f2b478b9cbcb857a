// Floating-point functions, the general number format, @FORMAT and the decimal
// separator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestHost.h"
#include "interp/NumberFormat.h"

namespace cvtest {
namespace {

// One expansion case. line is passed to Script::Param, value is the text it must return, error is
// the expected errorCode, and ok is the expected okFlag.
struct FloatCase {
  const char* line;
  const char* value;
  int32_t error;
  bool ok;
};

// Each case runs on a fresh Script, so no error code, flag or separator carries over from the case
// before it.
void CheckFloat(const std::vector<FloatCase>& cases, char separator = '.') {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line << " separator " << separator);
    Script s;
    s.in.decimalSeparator = separator;
    // okFlag starts as the opposite of the expected value, so the check proves the function set or
    // cleared it rather than leaving it alone.
    s.in.okFlag = !c.ok;
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(s.in.okFlag, c.ok);
  }
}

// Results are printed with 15 significant digits, so 1/3 becomes 0.333333333333333. An unreadable
// operand gives 25 with okFlag false, and the rest of the line after the bad operand is returned.
// A failed operation gives 26, returns an empty string and leaves okFlag true.
TEST(FloatFunctions, ArithmeticAndElementaryFunctions) {
  CheckFloat({
      {"@FADD(0.1,0.2)", "0.3", 0, true},
      {"@FSUB(1,3)", "-2", 0, true},
      {"@FMUL(-2,0.5)", "-1", 0, true},
      {"@FMUL(-1,0)", "0", 0, true},
      {"@FMUL(1E10,1E10)", "1E20", 0, true},
      {"@FDIV(1,3)", "0.333333333333333", 0, true},
      {"@FDIV(2,3)", "0.666666666666667", 0, true},
      {"@FLN(1)", "0", 0, true},
      {"@FEXP(1)", "2.71828182845905", 0, true},
      {"@FEXP(0)", "1", 0, true},
      {"@FATN(1)", "0.785398163397448", 0, true},
      {"@FSQT(2)", "1.4142135623731", 0, true},
      {"@FSQT(0)", "0", 0, true},
      {"@FSIN(0)", "0", 0, true},
      {"@FCOS(0)", "1", 0, true},
      // Operand syntax: blanks around, exponent digits may be missing.
      {"@FADD(\" 1 \",1)", "2", 0, true},
      {"@FADD(1e,1)", "2", 0, true},
      {"@FADD(+1.5E+1,-.5)", "14.5", 0, true},
      // The second operand is not read when the first fails; it stays in the line.
      {"@FADD(,1)", "1)", 25, false},
      {"@FADD(a,1)", "1)", 25, false},
      {"@FADD(1,a)", "", 25, false},
      {"@FADD(1..5,1)", "1)", 25, false},
      {"@FADD(1E400,0)", "0)", 25, false},
      {"@FLN()", "", 25, false},
      {"@FADD(a,1)x", "1)x", 25, false},
      // What stays in the line is still scanned by the command.
      {"@FMUL(q,@LEN(ab))", "2)", 25, false},
      // Failing operations.
      {"@FDIV(1,0)", "", 26, true},
      {"@FDIV(0,0)", "", 26, true},
      {"@FSQT(-1)", "", 26, true},
      {"@FLN(0)", "", 26, true},
      {"@FLN(-1)", "", 26, true},
      {"@FEXP(1000)", "", 26, true},
      {"@FADD(1E308,1E308)", "", 26, true},
      {"@FMUL(1E200,1E200)", "", 26, true},
      // Underflow is no failure.
      {"@FEXP(-1000)", "0", 0, true},
      {"@FMUL(1E-300,1E-300)", "0", 0, true},
  });
}

// Results from arithmetic go through the general format. Plain notation holds from 0.0001 up to 15
// integer digits, and anything smaller or larger uses an exponent.
TEST(FloatFunctions, GeneralFormatThroughArithmetic) {
  CheckFloat({
      {"@FADD(0.0001,0)", "0.0001", 0, true},
      {"@FADD(0.00001,0)", "1E-5", 0, true},
      {"@FADD(-0.00001,0)", "-1E-5", 0, true},
      {"@FADD(1E15,0)", "1E15", 0, true},
      {"@FADD(123456789012345,0)", "123456789012345", 0, true},
      {"@FADD(1234567890123456,0)", "1.23456789012346E15", 0, true},
  });
}

// FormatGeneral is called directly with 15 significant digits. The digits are rounded first, and
// the form is chosen from the rounded exponent. So 999999999999999.9 rounds to sixteen digits and
// prints as 1E15, and 9.999999999999999e-5 rounds up to 0.0001.
TEST(NumberFormat, GeneralFormatBoundaries) {
  struct Case {
    double value;
    char separator;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.0, '.', "0"},
      {0.1, '.', "0.1"},
      {0.0001, '.', "0.0001"},
      {0.001234, '.', "0.001234"},
      {-0.0001, '.', "-0.0001"},
      {0.00001, '.', "1E-5"},
      {0.000015, '.', "1.5E-5"},
      {1.5e-7, '.', "1.5E-7"},
      {2.5e-10, '.', "2.5E-10"},
      {1.0, '.', "1"},
      {-2.5, '.', "-2.5"},
      {12345.678, '.', "12345.678"},
      {1e14, '.', "100000000000000"},
      {999999999999999.0, '.', "999999999999999"},
      {123456789012345.0, '.', "123456789012345"},
      {1e15, '.', "1E15"},
      {-1e15, '.', "-1E15"},
      {1234567890123456.0, '.', "1.23456789012346E15"},
      // The exponent is that of the rounded digits.
      {999999999999999.9, '.', "1E15"},
      {123456789012345.6, '.', "123456789012346"},
      {9.999999999999999e-5, '.', "0.0001"},
      {0.1 + 0.2, '.', "0.3"},
      {1e100, '.', "1E100"},
      {1.5e300, '.', "1.5E300"},
      {2.5, ',', "2,5"},
      {1.5e-7, ',', "1,5E-7"},
      {1e20, ',', "1E20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value);
    EXPECT_EQ(cv::FormatGeneral(c.value, 15, c.separator), c.text);
  }
}

// The decimals come after the dot of the second argument, and 2 is used when that argument is
// missing, empty or has no dot. The number before the dot does not change the text in these cases:
// 8.3 gives 3.142 with no padding. From 1E18 up the value is written with an exponent, keeping at
// most 18 digits.
TEST(FormatFunction, FixedPointWithDecimals) {
  CheckFloat({
      {"@FORMAT(3.14159,8.3)", "3.142", 0, true},
      {"@FORMAT(2.5,)", "2.50", 0, true},
      {"@FORMAT(2.5)", "2.50", 0, true},
      {"@FORMAT(1,5)", "1.00", 0, true},
      {"@FORMAT(7,.0)", "7", 0, true},
      {"@FORMAT(0.5,.3)", "0.500", 0, true},
      {"@FORMAT(.26,.1)", "0.3", 0, true},
      {"@FORMAT(1234.5678,.2)", "1234.57", 0, true},
      {"@FORMAT(-3.14159,.3)", "-3.142", 0, true},
      {"@FORMAT(-0.001,.2)", "0.00", 0, true},
      {"@FORMAT(1234567.891,8.2)", "1234567.89", 0, true},
      {"@FORMAT(\" 12 \",.1)", "12.0", 0, true},
      // At most 18 decimals and 18 significant digits.
      {"@FORMAT(0.1,.25)", "0.100000000000000006", 0, true},
      {"@FORMAT(1E17,.2)", "100000000000000000.00", 0, true},
      {"@FORMAT(1E18,.2)", "1E18", 0, true},
      {"@FORMAT(-1E20,.2)", "-1E20", 0, true},
      {"@FORMAT(12345678901234567890,.2)", "1.23456789012345672E19", 0, true},
      // Unusable formats and values.
      {"@FORMAT(1,abc)", "", 26, true},
      {"@FORMAT(1,.x)", "", 26, true},
      {"@FORMAT(a)", "", 25, false},
      {"@FORMAT()", "", 25, false},
  });
}

// A value exactly halfway between two results goes to the one further from zero; values
// near a tie round to the nearer one.  A result of zero has no minus sign.
TEST(FormatFunction, ExactTiesRoundAwayFromZero) {
  // 0.125, 0.375, 2.5 and 1.0625 are exact in binary, so they are true ties and go away from zero.
  // The other values show how the stored value decides the result.
  CheckFloat({
      {"@FORMAT(0.125,.2)", "0.13", 0, true},
      {"@FORMAT(0.375,.2)", "0.38", 0, true},
      {"@FORMAT(2.5,.0)", "3", 0, true},
      {"@FORMAT(0.5,.0)", "1", 0, true},
      {"@FORMAT(-2.5,.0)", "-3", 0, true},
      {"@FORMAT(-0.125,.2)", "-0.13", 0, true},
      {"@FORMAT(9.5,.0)", "10", 0, true},
      {"@FORMAT(-99.5,.0)", "-100", 0, true},
      {"@FORMAT(0.25,.1)", "0.3", 0, true},
      {"@FORMAT(1.0625,.3)", "1.063", 0, true},
      // 2.675 and 1.005 are stored a little below the tie, 99.995 a little above.
      {"@FORMAT(2.675,.2)", "2.67", 0, true},
      {"@FORMAT(1.005,.2)", "1.00", 0, true},
      {"@FORMAT(99.995,.2)", "100.00", 0, true},
      {"@FORMAT(0.1250000001,.2)", "0.13", 0, true},
      {"@FORMAT(0.1249999999,.2)", "0.12", 0, true},
      {"@FORMAT(-0,.2)", "0.00", 0, true},
      {"@FORMAT(-0.4,.0)", "0", 0, true},
      {"@FORMAT(-0.004,.2)", "0.00", 0, true},
      {"@FORMAT(-0.005,.2)", "-0.01", 0, true},
  });
}

// Under ',' the float functions read and write a comma, including in exponent results such as
// 1,5E-7. An operand with a '.', such as 1.5, fails with 25.
TEST(DecimalSeparator, CommaForFloatsButNotForComparisons) {
  CheckFloat(
      {
          {"@FADD(\"1,5\",1)", "2,5", 0, true},
          {"@FDIV(1,4)", "0,25", 0, true},
          {"@FMUL(\"1,5E3\",2)", "3000", 0, true},
          {"@FADD(\"0,00001\",0)", "1E-5", 0, true},
          {"@FADD(\"1,5E-7\",0)", "1,5E-7", 0, true},
          {"@FADD(1.5,1)", "1)", 25, false},
          {"@FORMAT(3,)", "3,00", 0, true},
          {"@FORMAT(\"2,26\",.1)", "2,3", 0, true},
          {"@FORMAT(1E20,.2)", "1E20", 0, true},
      },
      ',');
  // The comparison functions keep '.' as their decimal point under ',', so each of these lines
  // returns "1".
  for (const char* line : {"@NUMERIC(1.5)", "@EQUAL(1.5,1.50)", "@GREATER(1.5,1.25)"}) {
    SCOPED_TRACE(line);
    Script s;
    s.in.decimalSeparator = ',';
    EXPECT_EQ(s.Param(line), "1");
  }
  Script s;
  s.in.decimalSeparator = ',';
  // "1,5" is not a number to @NUMERIC or @EQUAL under ',', so both give an empty result.
  EXPECT_EQ(s.Param("@NUMERIC(\"1,5\")"), "");
  EXPECT_EQ(s.Param("@EQUAL(\"1,5\",\"1,50\")"), "");
}

// OPTION DECIMALSEP with a quoted character sets the separator, and with no argument it sets '.'
// again. So %A is computed with a comma and %B with a dot.
TEST(DecimalSeparator, SetByOptionAndKeptByStart) {
  Script s({"OPTION DECIMALSEP,\",\"", "%A = @FADD(\"0,5\",1)", "OPTION DECIMALSEP",
            "%B = @FADD(0.5,1)"});
  s.in.decimalSeparator = ';';
  // InitInterpreter must keep the caller's separator. The ';' set just before survives it and is
  // only replaced once the script's OPTION lines run.
  cv::InitInterpreter(s.in, "prog", 2);
  EXPECT_EQ(s.in.decimalSeparator, ';');
  s.Run();
  EXPECT_EQ(s.in.errorCode, 0);
  EXPECT_EQ(s.Var('A'), "1,5");
  EXPECT_EQ(s.Var('B'), "1.5");
  EXPECT_EQ(s.in.decimalSeparator, '.');
}

}  // namespace
}  // namespace cvtest
