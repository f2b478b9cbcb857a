// The traits that the function rows state: every kernel gives what its handler gives
// (wrap-around, division by zero and non-numbers included), and every function the plans
// run as pure ends a line exactly as the text splice does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

using cv::Fn;
using cv::FunctionTraits;
using cv::IntegerArgs;

struct Outcome {
  std::string value;
  int32_t errorCode = 0;
  bool okFlag = false;
  size_t planned = 0;
};

// "%A = @NAME(args)", through the plans or the text splice.
Outcome RunCall(const std::string& name, const std::string& args, bool fastPaths) {
  Script s({"%A = @" + name + "(" + args + ")"});
  s.in.fastPaths = fastPaths;
  s.Var('B') = "abc";
  s.Var('C') = "-12";
  s.Run();
  return {s.Var('A'), s.in.errorCode, s.in.okFlag, s.in.prescan.planned};
}

// The functions whose rows state traits, with those traits.
std::vector<std::pair<Fn, const FunctionTraits*>> RowsWithTraits() {
  Script s;
  std::vector<std::pair<Fn, const FunctionTraits*>> rows;
  for (int i = 0; i < cv::kFunctionCount; ++i) {
    const FunctionTraits* traits = s.in.functionTraits[static_cast<size_t>(i)];
    if (traits != nullptr) rows.emplace_back(static_cast<Fn>(i), traits);
  }
  return rows;
}

const std::vector<int32_t> kNumbers = {
    0, 1, -1, 2, -2, 7, -7, 2147483647, -2147483647, -2147483647 - 1, 65536, 1000000, -1000000};

// The kernel over the numbers as the handler folds them; false where it fails.
bool KernelValue(const FunctionTraits& t, const std::vector<int32_t>& xs, int32_t& v) {
  v = xs[0];
  if (xs.size() == 1) return t.integer(v, 0, v);
  for (size_t k = 1; k < xs.size(); ++k) {
    if (!t.integer(v, xs[k], v)) return false;
  }
  return true;
}

std::string Join(const std::vector<int32_t>& xs) {
  std::string text;
  for (int32_t x : xs) text += (text.empty() ? "" : ",") + std::to_string(x);
  return text;
}

TEST(PlanTraits, IntegerKernelsGiveWhatTheirHandlersGive) {
  int kernels = 0;
  for (const auto& [fn, traits] : RowsWithTraits()) {
    if (traits->integer == nullptr) continue;
    ++kernels;
    const std::string name = cv::FunctionName(fn);
    SCOPED_TRACE(name);
    EXPECT_TRUE(traits->pure);
    std::vector<std::vector<int32_t>> calls;
    for (int32_t a : kNumbers) {
      if (traits->integerArgs == IntegerArgs::One) {
        calls.push_back({a});
        continue;
      }
      for (int32_t b : kNumbers) calls.push_back({a, b});
      if (traits->integerArgs == IntegerArgs::Fold) calls.push_back({a, a, -1, 2147483647});
    }
    for (const std::vector<int32_t>& xs : calls) {
      const std::string args = Join(xs);
      SCOPED_TRACE(args);
      const Outcome spliced = RunCall(name, args, false);
      const Outcome planned = RunCall(name, args, true);
      int32_t v;
      if (KernelValue(*traits, xs, v)) {
        EXPECT_EQ(spliced.value, std::to_string(v));
        EXPECT_EQ(spliced.errorCode, 0);
        EXPECT_TRUE(spliced.okFlag);
      } else {
        EXPECT_EQ(spliced.value, "");
        EXPECT_EQ(spliced.errorCode, Code(RunError::CalculationFailed));
      }
      EXPECT_EQ(planned.value, spliced.value);
      EXPECT_EQ(planned.errorCode, spliced.errorCode);
      EXPECT_EQ(planned.okFlag, spliced.okFlag);
      EXPECT_EQ(planned.planned, 1u);
    }
    // A non-number is the handler's: error 25, as through the text splice.
    for (const char* args : {"x", "1,x", "x,1", "%B", "1,%C,%B"}) {
      SCOPED_TRACE(args);
      const Outcome spliced = RunCall(name, args, false);
      const Outcome planned = RunCall(name, args, true);
      EXPECT_EQ(planned.value, spliced.value);
      EXPECT_EQ(planned.errorCode, spliced.errorCode);
      EXPECT_EQ(planned.okFlag, spliced.okFlag);
    }
  }
  EXPECT_EQ(kernels, 6);  // @SUM, @DIFF, @PROD, @DIV, @SUCC, @PRED
}

// The wrapped-around values and failures themselves, so that a kernel and its handler
// cannot agree on a wrong result.
TEST(PlanTraits, IntegerResultsWrapAroundAndDivisionsFail) {
  struct Case {
    const char* call;
    const char* want;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"SUM(2147483647,1)", "-2147483648", 0},
      {"SUM(1,2,3,-4)", "2", 0},
      {"DIFF(-2147483648,1)", "2147483647", 0},
      {"PROD(65536,65536)", "0", 0},
      {"PROD(-7,3)", "-21", 0},
      {"DIV(-7,2)", "-3", 0},
      {"DIV(7,0)", "", Code(RunError::CalculationFailed)},
      {"DIV(-2147483648,-1)", "", Code(RunError::CalculationFailed)},
      {"SUCC(2147483647)", "-2147483648", 0},
      {"PRED(-2147483648)", "2147483647", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string call = c.call;
    const size_t open = call.find('(');
    const std::string name = call.substr(0, open);
    const std::string args = call.substr(open + 1, call.size() - open - 2);
    for (bool fast : {false, true}) {
      const Outcome o = RunCall(name, args, fast);
      EXPECT_EQ(o.value, c.want);
      EXPECT_EQ(o.errorCode, c.error);
    }
  }
}

TEST(PlanTraits, ComparisonKernelsGiveWhatTheirHandlersGive) {
  const std::vector<const char*> pairs = {
      "1,1",    "1,2",    "2,1",     "1.5,1.50",  "-1,1", "1E3,1000", "0.1,.1", "1,1.0000000001",
      "%C,-12", "%C,-13", "-12,%C",  ",",         "E5,0", "x,X",      "b,a",    "1,x",
      "%B,ABC", "10,9",   "abc,abd", "1,2,EXACT",
  };
  int kernels = 0;
  for (const auto& [fn, traits] : RowsWithTraits()) {
    if (traits->compare == nullptr) continue;
    ++kernels;
    const std::string name = cv::FunctionName(fn);
    SCOPED_TRACE(name);
    EXPECT_TRUE(traits->pure);
    for (const char* args : pairs) {
      SCOPED_TRACE(args);
      const Outcome spliced = RunCall(name, args, false);
      const Outcome planned = RunCall(name, args, true);
      EXPECT_EQ(planned.value, spliced.value);
      EXPECT_EQ(planned.errorCode, spliced.errorCode);
      EXPECT_EQ(planned.okFlag, spliced.okFlag);
    }
    // Through the kernel: each order of two numbers.
    for (int order : {-1, 0, 1}) {
      const char* args = order < 0 ? "1,2" : (order == 0 ? "2,2.0" : "3,2");
      SCOPED_TRACE(args);
      EXPECT_EQ(RunCall(name, args, false).value, traits->compare(order) ? "1" : "");
    }
  }
  EXPECT_EQ(kernels, 2);  // @EQUAL, @GREATER
}

// Every function the plans may run ends its line as the text splice does, whatever its
// arguments: fewer or more than it reads, empty, nested calls and variables.
TEST(PlanTraits, PureFunctionsEndAsTheTextSplice) {
  const std::vector<const char*> argLists = {
      "",   "abc",   "0",        "1,2",       "x,X",  "1,2,EXACT", ",",
      "%B", "%C,%B", "@LEN(%B)", "@SUCC(%C)", "  7 ", "a(b)c",     "1,,3",
  };
  int pure = 0;
  for (const auto& [fn, traits] : RowsWithTraits()) {
    if (!traits->pure) continue;
    ++pure;
    const std::string name = cv::FunctionName(fn);
    SCOPED_TRACE(name);
    for (const char* args : argLists) {
      SCOPED_TRACE(args);
      const Outcome spliced = RunCall(name, args, false);
      const Outcome planned = RunCall(name, args, true);
      EXPECT_EQ(planned.value, spliced.value);
      EXPECT_EQ(planned.errorCode, spliced.errorCode);
      EXPECT_EQ(planned.okFlag, spliced.okFlag);
    }
  }
  EXPECT_EQ(pure, 14);
}

}  // namespace
}  // namespace cvtest
