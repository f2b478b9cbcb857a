// Function calls inside a line (name search, splicing, argument reading) and the text
// functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

using namespace std::string_literals;

// One case for CheckEval: the line, its first parameter after expansion, and the errorCode the
// interpreter holds afterwards.
struct EvalCase {
  std::string line;
  std::string value;  // the first parameter of the line after expansion
  int32_t error;
};

// Each case gets a fresh Script, so names looked up, okFlag and errors never carry from one case
// to the next. %B holds a comma, so the cases show that an expanded variable does not split the
// parameter.
void CheckEval(const std::vector<EvalCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Var('A') = "AbC";
    s.Var('B') = "x,y";
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.errorCode, c.error);
  }
}

// The run remembers names it has looked up; a name followed by zero bytes is another
// name, whichever of the two comes first.
TEST(EvaluateFunction, NamesWithTrailingZeroBytesAreOtherNames) {
  // Built as a std::string so the thirteen zero bytes stay in the name; a C string literal would
  // end at the first of them.
  const std::string padded = "@POS" + std::string(13, '\0') + "(b,abc)";
  // Both orders are run, so neither name can be answered from what the other one's lookup left
  // behind.
  for (bool plainFirst : {true, false}) {
    SCOPED_TRACE(plainFirst ? "plain name first" : "padded name first");
    Script s;
    for (int round = 0; round < 2; ++round) {
      // With plainFirst, round 0 reads the plain name and round 1 the padded one; otherwise the
      // other way round.
      const bool plain = (round == 0) == plainFirst;
      // Reset each round, because a padded round leaves UnknownFunction behind and a plain round
      // expects 0.
      s.in.errorCode = 0;
      // Plain: "b" is at position 2 of "abc". Padded: only "@POS…(" is replaced, so the rest,
      // "b,abc)", yields the parameter "b".
      EXPECT_EQ(s.Param(plain ? "@POS(b,abc)" : padded), plain ? "2" : "b");
      EXPECT_EQ(s.in.errorCode, plain ? 0 : cv::Code(cv::RunError::UnknownFunction));
    }
  }
}

TEST(EvaluateFunction, SplicesTheCallsResult) {
  // The argument ends at the first ")": in "@LEN(a(b)c)" it is "a(b", whose length 3 replaces
  // "@LEN(a(b)" and leaves "c)". "@CR(x,y)" gives "\ry)" because CR reads only "x" and its comma
  // is replaced too.
  CheckEval({
      {"@LEN(abc)", "3", 0},
      {"<@LEN(abc)>", "<3>", 0},
      {"@CR(x,y)", "\ry)", 0},
      {"@LEN(\"a,b)c\")", "5", 0},
      {"@LEN(a(b)c)", "3c)", 0},
      {"@UPPER(@LOWER(AbC))", "ABC", 0},
      {"@LOWER(%A)@LEN(%B)", "abc3", 0},
      // Results are not scanned again.
      {"@CHR(37)A", "%A", 0},
      {"@UPPER(\"%a\")", "%A", 0},
      {"@CHR(64)LEN(abc)", "@LEN(abc)", 0},
      {"@LOWER(\"X,Y\"),z", "x,y", 0},
      {"@LEN()", "0", 0},
      {"@SUCC()", "1", 0},
      // A missing ")" costs the argument the line's last character.
      {"@LEN(abc", "2", 0},
      {"@UPPER(abc", "AB", 0},
      // Unless quotes carry it to the end of the line.
      {"@LEN(\"abc", "3", 0},
      // Unknown names read no argument: only "@NAME(" is replaced.
      {"@NOSUCH(abc)", "abc)", 7},
      {"@LEN (abc)", "abc)", 7},
      {"@NOSUCH()", ")", 7},
      {"@" + std::string(100, 'A') + "(x)", "x)", 7},
  });
}

// An "@" without a name and "(" sets the error but leaves the line as it was.
TEST(EvaluateFunction, NoParenthesisIsError8) {
  struct Case {
    std::string line;
    std::string value;
    std::string lineAfter;
  };
  const std::vector<Case> cases = {
      {"a@b", "a@b", "a@b"},
      {"a@b, c", "a@b, c", "a@b, c"},
      {"x@LEN(", "x@LEN(", "x@LEN("},
      {"@(x)", "@(x)", "@(x)"},
      {"@", "@", "@"},
      {"a@", "a@", "a@"},
      {"%B@z", "x,y@z", "x,y@z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Var('B') = "x,y";
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.errorCode, Code(RunError::MissingParenthesis));
    // The cursor line holds the expansion, so for "%B@z" it becomes "x,y@z". Even so, the value is
    // the whole line: neither that comma nor the one in "a@b, c" ended the parameter.
    EXPECT_EQ(s.in.cursor.line, c.lineAfter);
    // The first read took the whole line, so nothing is left to read.
    EXPECT_EQ(cv::NextParam(s.in), "");
  }
}

TEST(EvaluateFunction, CursorRestsOnTheResultsLastCharacter) {
  struct Case {
    const char* line;
    int32_t at;
    const char* lineAfter;
    int32_t posAfter;
  };
  // Positions count from 1. An empty result leaves the cursor on the character before the call.
  // Without "(", the cursor rests on the name's last letter: position 5 of "x@LEN".
  const std::vector<Case> cases = {
      {"x@LEN(abcd)y", 2, "x4y", 2}, {"x@LOWER()y", 2, "xy", 1},   {"@UPPER(ab),z", 1, "AB,z", 2},
      {"x@CR(1,2)", 2, "x\r2)", 2},  {"x@NOSUCH(1)", 2, "x1)", 1}, {"x@LEN", 2, "x@LEN", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Load(c.line, c.at);
    cv::EvaluateFunction(s.in);
    EXPECT_EQ(s.in.cursor.line, c.lineAfter);
    EXPECT_EQ(s.in.cursor.pos, c.posAfter);
  }
}

TEST(AppendField, JoinsWithTheFieldSeparator) {
  struct Case {
    const char* start;
    const char* item;
    char separator;
    const char* result;
  };
  // The separator goes in only after a non-empty start, but an empty item after "5" still adds
  // one.
  const std::vector<Case> cases = {
      {"", "5", '|', "5"},    {"5", "", '|', "5|"},       {"", "", '|', ""},
      {"a", "b", '|', "a|b"}, {"a|b", "c", '|', "a|b|c"}, {"a", "b", ';', "a;b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.start << "] + [" << c.item << "]");
    Script s;
    s.in.fieldSeparator = c.separator;
    std::string r = c.start;
    cv::AppendField(s.in, r, c.item);
    EXPECT_EQ(r, c.result);
  }
}

TEST(TextFunctions, CodesAndControlCharacters) {
  // CHR takes its number modulo 256: 321 gives 65, -1 gives 255 and 256 gives 0. "$41" reads as
  // hexadecimal 65. ASC reads its byte unsigned, so \xE9 gives 233. In "@TAB( a )", the leading
  // space is dropped but the trailing one kept.
  CheckEval({
      {"@ASC(A)", "65", 0},     {"@ASC(abc)", "97", 0}, {"@ASC(\xE9)", "233", 0},
      {"@ASC(\" \")", "32", 0}, {"@ASC()", "", 11},     {"@ASC(   )", "", 11},
      {"@CHR(65)", "A", 0},     {"@CHR(321)", "A", 0},  {"@CHR(-1)", "\xFF", 0},
      {"@CHR(256)", "\0"s, 0},  {"@CHR(0)", "\0"s, 0},  {"@CHR($41)", "A", 0},
      {"@CHR(x)", "\x01", 0},   {"@CR(x)", "\r", 0},    {"@CR()", "\r", 0},
      {"@ESC(x)", "\x1B", 0},   {"@TAB(a)", "a\t", 0},  {"@TAB()", "\t", 0},
      {"@TAB( a )", "a \t", 0},
  });
}

TEST(TextFunctions, ChrSetsOkFlagLikeAnIntegerArgument) {
  struct Case {
    const char* line;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"@CHR(65)", true}, {"@CHR(x)", false}, {"@CHR()", true}, {"@CHR(6 )", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    // Starting from the opposite value shows that CHR sets the flag both ways. An empty argument
    // counts as ok; "6 " with a trailing space does not.
    s.in.okFlag = !c.ok;
    s.Param(c.line);
    EXPECT_EQ(s.in.okFlag, c.ok);
    EXPECT_EQ(s.in.errorCode, 0);
  }
}

TEST(TextFunctions, LengthCaseTrimAndTests) {
  // Leading blanks are skipped and trailing ones kept, so "   abc  " has length 5. A shortened
  // name ("LE") still finds LEN. Case changes and trims touch only ASCII: bytes above 127 and \x7F
  // stay.
  CheckEval({
      {"@LEN(   abc  )", "5", 0},
      {"@len(abc)", "3", 0},
      {"@LE(abc)", "3", 0},
      {"@LEN(\"  \")", "2", 0},
      {"@LEN(%B)", "3", 0},
      {"@UPPER(stra\xC3\x9F"
       "e)",
       "STRA\xC3\x9F"
       "E",
       0},
      {"@UPPER(a-z{}`~)", "A-Z{}`~", 0},
      {"@LOWER(ABC-\xC4\xD6)", "abc-\xC4\xD6", 0},
      {"@LOWER(@[])", "@[])", 8},
      {"@TRIM(\"\t word \n\")", "word", 0},
      {"@TRIM(\"  a  b  \")", "a  b", 0},
      {"@TRIM(\"\x01\x1F\")", "", 0},
      {"@TRIM(\"\x7F"
       "a\")",
       "\x7F"
       "a",
       0},
      {"@NULL(   )", "1", 0},
      {"@NULL()", "1", 0},
      {"@NOT()", "1", 0},
      {"@NOT(x)", "", 0},
      {"@NULL(0)", "", 0},
      {"@NOT(%Q)", "1", 0},
      {"@BOTH(a,)", "", 0},
      {"@BOTH(,b)", "", 0},
      {"@BOTH(a,b)", "1", 0},
      {"@BOTH(,)", "", 0},
  });
}

TEST(TextFunctions, Position) {
  // The search ignores ASCII case but not that of bytes above 127. A quoted "," looks for the
  // comma inside %B.
  CheckEval({
      {"@POS(lo,Hello)", "4", 0},
      {"@POS(LO,hello)", "4", 0},
      {"@POS(,Hello)", "0", 0},
      {"@POS(x,Hello)", "0", 0},
      {"@POS(l,Hello)", "3", 0},
      {"@POS(Hello,lo)", "0", 0},
      {"@POS(\",\",%B)", "2", 0},
      {"@POS(\xE9,\xC9\xE9)", "2", 0},
  });
}

TEST(TextFunctions, CutAndInsert) {
  // The end position is inclusive, and a negative one counts back from the end: -1 on "abcdef"
  // means 5, giving "bcde". A start that is 0, negative, not a number or padded with spaces
  // returns the text whole. An end before the start gives "", and a missing or unreadable end
  // gives one character.
  CheckEval({
      {"@SUBSTR(abcdef,3)", "c", 0},
      {"@SUBSTR(abcdef,2,4)", "bcd", 0},
      {"@SUBSTR(abcdef,2,-1)", "bcde", 0},
      {"@SUBSTR(abcdef,2,-2)", "bcd", 0},
      {"@SUBSTR(abcdef,4,2)", "", 0},
      {"@SUBSTR(abcdef,0,3)", "abcdef", 0},
      {"@SUBSTR(abcdef)", "abcdef", 0},
      {"@SUBSTR(abcdef,-2,3)", "abcdef", 0},
      {"@SUBSTR(abcdef,x,3)", "abcdef", 0},
      {"@SUBSTR(abcdef,5,99)", "ef", 0},
      {"@SUBSTR(abcdef,7)", "", 0},
      {"@SUBSTR(abcdef,6,6)", "f", 0},
      {"@SUBSTR(abcdef,2,x)", "b", 0},
      {"@SUBSTR(abcdef,2,0)", "b", 0},
      {"@SUBSTR(abcdef,2,-10)", "", 0},
      {"@SUBSTR(abcdef, 2 ,3)", "abcdef", 0},
      {"@STRDEL(abcdef,2,3)", "adef", 0},
      {"@STRDEL(abcdef,2)", "acdef", 0},
      {"@STRDEL(abcdef,9)", "abcdef", 0},
      {"@STRDEL(abcdef,2,-1)", "af", 0},
      {"@STRDEL(abcdef,4,2)", "abcdef", 0},
      {"@STRDEL(abcdef,3,99)", "ab", 0},
      {"@STRDEL(abcdef,0,2)", "abcdef", 0},
      {"@STRDEL(abcdef,1,-1)", "f", 0},
      {"@STRINS(abcdef,3,XY)", "abXYcdef", 0},
      {"@STRINS(abcdef,99,XY)", "abcdefXY", 0},
      {"@STRINS(abcdef,7,XY)", "abcdefXY", 0},
      {"@STRINS(abcdef,6,XY)", "abcdeXYf", 0},
      {"@STRINS(abcdef,1,XY)", "XYabcdef", 0},
      {"@STRINS(abcdef,0,XY)", "abcdef", 0},
      {"@STRINS(abcdef,3,)", "abcdef", 0},
      {"@STRINS(abcdef,x,XY)", "abcdef", 0},
      {"@STRINS(,1,XY)", "XY", 0},
  });
}

// Unlike CHR, bad positions in these three leave okFlag where it was, whether it started true or
// false.
TEST(TextFunctions, CutPositionsDoNotTouchOkFlag) {
  for (bool before : {true, false}) {
    for (const char* line : {"@SUBSTR(abcdef,x,y)", "@STRDEL(abcdef,2,3)", "@STRINS(ab,q,c)"}) {
      SCOPED_TRACE(testing::Message() << line << " ok=" << before);
      Script s;
      s.in.okFlag = before;
      s.Param(line);
      EXPECT_EQ(s.in.okFlag, before);
    }
  }
}

}  // namespace
}  // namespace cvtest
