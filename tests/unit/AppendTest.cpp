// Appends made in place ("%S = %S..."): the same results as the plain assignment, which
// copies the value into the line and back, in every case, and without the copies.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

// Runs the lines with appends in place on or off (and a lowered longest text when
// limit is not 0).
std::unique_ptr<Script> RunWith(const std::vector<std::string>& lines, bool inPlace,
                                size_t limit = 0) {
  auto s = std::make_unique<Script>(lines);
  s->in.appendInPlace = inPlace;
  if (limit != 0) s->in.maxTextLength = limit;
  s->Run();
  return s;
}

// Everything a run leaves behind that an assignment can change.
void ExpectSameRun(const Script& fast, const Script& plain) {
  EXPECT_EQ(fast.in.variables, plain.in.variables);
  EXPECT_EQ(fast.in.errorCode, plain.in.errorCode);
  EXPECT_EQ(fast.in.lineNumber, plain.in.lineNumber);
  EXPECT_EQ(fast.in.unexpectedError, plain.in.unexpectedError);
  EXPECT_EQ(fast.in.stopFlag, plain.in.stopFlag);
  EXPECT_EQ(fast.in.okFlag, plain.in.okFlag);
  EXPECT_EQ(fast.in.unavailable, plain.in.unavailable);
  ASSERT_EQ(fast.host.boxes.size(), plain.host.boxes.size());
  for (size_t i = 0; i < fast.host.boxes.size(); ++i) {
    EXPECT_EQ(fast.host.boxes[i].text, plain.host.boxes[i].text);
  }
}

struct AppendCase {
  std::vector<std::string> lines;
  int32_t error;
  Vars vars;
};

// Written-out results, each checked with appends in place and without.
TEST(AppendInPlace, GivesThePlainResult) {
  const std::vector<AppendCase> cases = {
      {{"%S = ab", "%S = %S\"cd\""}, 0, {{'S', "abcd"}}},
      {{"%S = ab", "%S = %Scd"}, 0, {{'S', "abcd"}}},
      // Lower-case letters and longer names name the same variable.
      {{"%S = ab", "%s = %S!", "%S = %s?", "%SX = %S-", "%sy = %sx"}, 0, {{'S', "ab!?-x"}}},
      {{"%1 = ab", "%1 = %1%1"}, 0, {{'1', "abab"}}},
      // Blanks after the reference belong to the value; the comma ends it.
      {{"%S = ab", "%S = %S  c ,d"}, 0, {{'S', "ab  c "}}},
      {{"%S = ab", "%S = %S,d"}, 0, {{'S', "ab"}}},
      {{"%S = ab", "%S = =  %S\"x,y\""}, 0, {{'S', "abx,y"}}},
      // The reference again later reads the value the line started with.
      {{"%S = ab", "%S = %S%S\"-\"%S"}, 0, {{'S', "abab-ab"}}},
      {{"%S = ab", "%S = %S@LEN(%S%S)"}, 0, {{'S', "ab4"}}},
      // Other variables, %0 and plain "%".
      {{"%S = ab", "%T = t", "%S = %S%T%0%%"}, 0, {{'S', "abtC:\\scripts\\script.exe%%"}}},
      // A value holding specials is never scanned, in the variable or behind it.
      {{"%S = \"a,%T@b\"", "%T = \"%S,@\"", "%S = %S%T"}, 0, {{'S', "a,%T@b%S,@"}}},
      // Functions: their results are not scanned; errors keep the value that was formed.
      {{"%S = ab", "%S = %S@CHR(44)@UPPER(x%Sy)"}, 0, {{'S', "ab,XABY"}}},
      // An unknown function reads no argument: only "@NOSUCH(" is replaced.
      {{"%S = ab", "%S = %S@NOSUCH(x)c"}, Code(RunError::UnknownFunction), {{'S', "abx)c"}}},
      {{"%S = ab", "%S = %S@SUCC(x)c"}, Code(RunError::NotANumber), {{'S', "abc"}}},
      {{"%S = ab", "%S = %S@LEN"}, Code(RunError::MissingParenthesis), {{'S', "ab@LEN"}}},
      {{"%S = ab", "%S = %S@LEN(xyz"}, 0, {{'S', "ab2"}}},
      // Not the same variable, or not at the start: the plain path.
      {{"%S = ab", "%T = t", "%S = %T%S"}, 0, {{'S', "tab"}}},
      {{"%S = ab", "%S = \"%S\"%S"}, 0, {{'S', "%Sab"}}},
      // An empty value, an empty rest, a lone "%" at the end.
      {{"%S =", "%S = %Sab"}, 0, {{'S', "ab"}}},
      {{"%S = ab", "%S = %S"}, 0, {{'S', "ab"}}},
      {{"%S = ab", "%S = %"}, 0, {{'S', "%"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    for (bool inPlace : {true, false}) {
      SCOPED_TRACE(inPlace ? "in place" : "plain");
      auto s = RunWith(c.lines, inPlace);
      EXPECT_EQ(s->in.errorCode, c.error);
      EXPECT_FALSE(s->in.unexpectedError);
      for (const auto& [name, value] : c.vars) {
        SCOPED_TRACE(testing::Message() << "%" << name);
        EXPECT_EQ(s->Var(name), value);
      }
    }
  }
}

// The line with the value in it may not outgrow the longest text: the run ends at the
// line with "Unexpected error" and the variable keeps its value.  The rest alone would
// fit every time.  "%S = " and the 80 characters of %S take 85 of the 105.
TEST(AppendInPlace, KeepsTheLimitOfTheWholeLine) {
  constexpr size_t kLimit = 105;
  const std::string v80(80, 'v');
  struct Case {
    std::string line;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"%S = %S" + std::string(20, 'r'), false},
      {"%S = %S" + std::string(21, 'r'), true},
      // The quotes are still in the line when the value goes in.
      {"%S = %S\"" + std::string(18, 'r') + "\"", false},
      {"%S = %S\"" + std::string(19, 'r') + "\"", true},
      {"%S = %S%T", true},  // %T has 21 characters
      {"%S = %S@LEN(%T)", true},
      {"%S = %S@LEN(%S)", true},
      {"%S = %S@UPPER(abcdefgh)", false},
      {"%S = %S@LEN(abcdefghijklm)", false},
      {"%S = %S@UPPER(abcdefghijklm)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::unique_ptr<Script> runs[2];
    for (bool inPlace : {true, false}) {
      SCOPED_TRACE(inPlace ? "in place" : "plain");
      auto s = RunWith({"%S = " + v80, "%T = " + std::string(21, 't'), c.line, "%B = after"},
                       inPlace, kLimit);
      EXPECT_EQ(s->in.unexpectedError, c.refused);
      if (c.refused) {
        EXPECT_EQ(s->in.lineNumber, 2);
        EXPECT_EQ(s->Var('S'), v80);
        EXPECT_EQ(s->Var('B'), "");
      } else {
        EXPECT_EQ(s->Var('B'), "after");
      }
      runs[inPlace ? 0 : 1] = std::move(s);
    }
    ExpectSameRun(*runs[0], *runs[1]);
  }
}

// The line buffer is not grown to hold the value: the value is never copied into it.
TEST(AppendInPlace, LeavesTheValueOutOfTheLine) {
  const std::vector<std::string> lines = {"%S = %S\"abc\"", "%S = %Sd"};
  for (bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "plain");
    Script s(lines);
    s.in.appendInPlace = inPlace;
    s.Var('S') = std::string(100000, 's');
    s.Run();
    EXPECT_EQ(s.Var('S'), std::string(100000, 's') + "abcd");
    EXPECT_EQ(s.in.cursor.line.capacity() < 1000, inPlace);
  }
}

// Random assignment lines, most of them appends, run with appends in place and without;
// the two runs must leave the same state.
class AppendLines {
 public:
  explicit AppendLines(uint32_t seed) : rng_(seed) {}

  std::vector<std::string> Script() {
    std::vector<std::string> lines = {"%S = " + Pick(kStarts), "%T = " + Pick(kStarts),
                                      "%1 = " + Pick(kStarts)};
    const int count = 2 + Below(8);
    for (int i = 0; i < count; ++i) lines.push_back(Line());
    lines.emplace_back("INFO %S|%T|%1");
    return lines;
  }

 private:
  std::string Line() {
    if (Below(8) == 0) return Pick(kOthers);
    std::string line = Pick(kTargets);
    const char letter = line[1];
    line += Pick(kEquals);
    // The reference: mostly the target's own, in either case.
    switch (Below(6)) {
      case 0:
        line += "%T";
        break;
      case 1:
        line += std::string("%") + static_cast<char>(letter == '1' ? '1' : letter ^ 0x20);
        break;
      default:
        line += std::string("%") + letter;
        break;
    }
    const int parts = Below(5);
    for (int i = 0; i < parts; ++i) line += Pick(kRests);
    return line;
  }

  template <size_t N>
  std::string Pick(const char* const (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  static constexpr const char* kStarts[] = {"",      "ab",         "\"x,y\"",    "\"%S@\"",
                                            "  pad", "0123456789", "\"a\"\"b\"", "12"};
  static constexpr const char* kTargets[] = {"%S", "%s", "%SX", "%1", "%T"};
  static constexpr const char* kEquals[] = {" = ", " =", " = = ", "  =   "};
  static constexpr const char* kRests[] = {
      "abc",      " ",          "  ",         ",",           ",tail",
      "\"",       "\"q,%S@x\"", "\"\"",       "%S",          "%s",
      "%T",       "%1",         "%0",         "%%",          "%",
      "@LEN(%S)", "@LEN(%T",    "@SUCC(4)",   "@SUCC(x)",    "@UPPER(a%Sb)",
      "@CHR(44)", "@NOSUCH(x)", "@LEN(",      "@",           "@LEN",
      ")",        "(",          "@POS(b,%S)", "@LEN(\"a)\")"};
  static constexpr const char* kOthers[] = {"%S =", "%T = %S%S", "%S = \"%S\"%S", "%S = %T%S",
                                            "%1 = %S"};

  std::mt19937 rng_;
};

TEST(AppendInPlace, RandomLinesMatchThePlainPath) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    AppendLines gen(seed);
    const std::vector<std::string> lines = gen.Script();
    // The default limit, and limits that some lines reach.
    for (size_t limit : {size_t{0}, size_t{30} + seed % 60}) {
      SCOPED_TRACE(testing::Message()
                   << "seed " << seed << " limit " << limit << " " << TraceLines(lines));
      auto fast = RunWith(lines, true, limit);
      auto plain = RunWith(lines, false, limit);
      ExpectSameRun(*fast, *plain);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace cvtest
