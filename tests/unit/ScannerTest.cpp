// Parameter and argument scanning, in-place expansion, integers and keyword lookup.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

using cv::kInvalidNumber;

struct ParamCase {
  const char* line;
  std::vector<std::string> expected;  // successive NextParam results
};

// Outside quotes a comma ends a parameter. Quotes are removed and protect commas, and an unclosed
// quote runs to the end of the line. Leading blanks are skipped, but a parameter of blanks alone
// keeps one. Once the line is used up, each call returns "".
TEST(NextParam, SplitsQuotesAndBlanks) {
  const std::vector<ParamCase> cases = {
      {"Hello, world", {"Hello", "world", ""}},
      {"\"Hello, world\"", {"Hello, world", ""}},
      {"X,,Y", {"X", "", "Y", ""}},
      {"a,", {"a", "", "", ""}},
      {"a ,  b  ", {"a ", "b  ", ""}},
      {"    ", {" ", ""}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"abc, def", {"abc, def", ""}},
      {"\"\"x,y", {"x", "y"}},
      {"a\"\"", {"a", ""}},
      {"x\"%A@LEN(q)\"y,z", {"x%A@LEN(q)y", "z"}},
      {"\"a\",\"b\"", {"a", "b", ""}},
      {"", {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Var('A') = "value";
    s.Load(c.line);
    for (const auto& want : c.expected) EXPECT_EQ(cv::NextParam(s.in), want);
    EXPECT_EQ(s.in.errorCode, 0);
    // Len must still match the line's size after all the in-place edits.
    EXPECT_EQ(s.in.cursor.Len(), static_cast<int32_t>(s.in.cursor.line.size()));
  }
}

struct ExpandCase {
  const char* line;
  const char* a;  // value of %A
  const char* b;  // value of %B
  const char* expected;
};

// A value is inserted but never scanned again, so its %, @ and quotes and its commas stay text. A
// % not followed by a letter stays, so %%A gives %v. Lower-case letters name the same variables.
TEST(NextParam, ExpandsVariablesOnce) {
  const std::vector<ExpandCase> cases = {
      {"%A", "x,y", "", "x,y"},         {"%A", "say \"hi\"", "", "say \"hi\""},
      {"%A", "%B", "deep", "%B"},       {"%A", "@LEN(abc)", "", "@LEN(abc)"},
      {"%A", "100%", "", "100%"},       {"\"a\"%A\"b\"", "-", "", "a-b"},
      {"\"%A\"", "v", "", "%A"},        {"%a%b", "lo", "w", "low"},
      {"<%A>", "", "", "<>"},           {"%A%A", "", "", ""},
      {"100%", "v", "", "100%"},        {"%%", "v", "", "%%"},
      {"%%A", "v", "", "%v"},           {"%_x", "v", "", "%_x"},
      {"50% %A", "off", "", "50% off"}, {"%A,%B", "1", "2", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Var('A') = c.a;
    s.Var('B') = c.b;
    EXPECT_EQ(s.Param(c.line), c.expected);
    EXPECT_EQ(s.in.errorCode, 0);
  }
}

// Values longer than their references, with quotes and calls between them: the scan
// makes room as it goes and never reads inserted text.
TEST(NextParam, ExpandsLongValuesBetweenQuotesAndCalls) {
  const std::vector<ExpandCase> cases = {
      {"%A%A%A\"%A\"%A", "0123456789", "", "012345678901234567890123456789%A0123456789"},
      {"\"x\"%B%A@LEN(ab)%A,z", "v", "a much longer value", "xa much longer valuev2v"},
      {"%B\"%B", "", "\"%A,", "\"%A,%B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Var('A') = c.a;
    s.Var('B') = c.b;
    EXPECT_EQ(s.Param(c.line), c.expected);
    EXPECT_EQ(s.in.errorCode, 0);
    EXPECT_EQ(s.in.cursor.Len(), static_cast<int32_t>(s.in.cursor.line.size()));
  }
}

// With firstField 1 the arguments start after the script path, so one and two become %1 and %2 and
// %3 is empty. %0 is scriptFileName.
TEST(NextParam, PercentZeroIsTheScriptFileAndDigitsAreArguments) {
  Script s({""}, "\"prog\" \"script.exe\" one two", 1);
  s.in.scriptFileName = "D:\\x\\y.exe";
  EXPECT_EQ(s.Param("%0|%1|%2|%3"), "D:\\x\\y.exe|one|two|");
}

struct ExpandAtCase {
  const char* line;
  int32_t pos;
  const char* value;
  const char* lineAfter;
  int32_t posAfter;
};

// The cursor starts on the %. After the call it sits on the last inserted character: x%Ay with abc
// gives 2+3-1=4. An empty value leaves it on the character before, 1. When no letter follows the
// %, the line and the position are untouched.
TEST(ExpandVariable, LeavesCursorOnLastInsertedCharacter) {
  const std::vector<ExpandAtCase> cases = {
      {"x%Ay", 2, "abc", "xabcy", 4}, {"x%Ay", 2, "", "xy", 1},      {"%A", 1, "q", "q", 1},
      {"%A", 1, "", "", 0},           {"x%%y", 2, "abc", "x%%y", 2}, {"x%", 2, "abc", "x%", 2},
      {"x%ay", 2, "Z", "xZy", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Var('A') = c.value;
    s.Load(c.line, c.pos);
    cv::ExpandVariable(s.in);
    EXPECT_EQ(s.in.cursor.line, c.lineAfter);
    EXPECT_EQ(s.in.cursor.pos, c.posAfter);
  }
}

// A parameter that expands to empty counts as empty. The default variant returns the fallback
// without an error, while the required one returns "" and sets 2. Blanks alone give " ", which is
// not empty.
TEST(NextParamVariants, DefaultsAndRequired) {
  struct Case {
    const char* line;
    const char* fallback;
    const char* orDefault;
    const char* required;
    int32_t requiredError;
  };
  const std::vector<Case> cases = {
      {"abc", "d", "abc", "abc", 0}, {",x", "d", "d", "", 2},  {"", "d", "d", "", 2},
      {"%A", "d", "d", "", 2},       {"  ", "d", " ", " ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Load(c.line);
    EXPECT_EQ(cv::NextParamOrDefault(s.in, c.fallback), c.orDefault);
    EXPECT_EQ(s.in.errorCode, 0);
    s.Load(c.line);
    EXPECT_EQ(cv::NextParamRequired(s.in), c.required);
    EXPECT_EQ(s.in.errorCode, c.requiredError);
  }
}

struct ArgCase {
  const char* line;  // starts with "(" where the cursor rests
  const char* a;     // value of %A
  std::vector<std::string> expected;
  int32_t finalPos;
};

// The cursor starts on the "(" and ends on the ")". A ")" ends the argument even after an
// unmatched "(", unless it is quoted or comes from a value. Without a ")", the last character is
// taken as the closer: (abc gives ab and ends past the line at 5. After the ")", each call returns
// "".
TEST(NextArg, ReadsUpToCommaOrParenthesis) {
  const std::vector<ArgCase> cases = {
      {"(a, b ,c)", "", {"a", "b ", "c", "", ""}, 9},
      {"()", "", {"", ""}, 2},
      {"(\"a,b)c\")", "", {"a,b)c", ""}, 7},
      {"(%A)", "x)y,z", {"x)y,z", ""}, 7},
      {"(abc", "", {"ab", ""}, 5},
      {"(a(b)c)", "", {"a(b", ""}, 5},
      {"(   )", "", {"", ""}, 5},
      {"(,x)", "", {"", "x", ""}, 4},
      {"(a)tail", "", {"a", "", ""}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Var('A') = c.a;
    s.Load(c.line);
    for (const auto& want : c.expected) EXPECT_EQ(cv::NextArg(s.in), want);
    EXPECT_EQ(s.in.cursor.pos, c.finalPos);
  }
}

// okFlag is preset to the opposite of the expected value, so each case proves the flag was
// written. Empty reads as 0 with OK.
TEST(NextArg, IntegerArgumentsSetOkFlag) {
  struct Case {
    const char* line;
    int32_t value;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"(12)", 12, true},
      {"()", 0, true},
      {"(x)", kInvalidNumber, false},
      {"( -7)", -7, true},
      {"(7 )", kInvalidNumber, false},
      {"($ff)", 255, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.in.okFlag = !c.ok;
    s.Load(c.line);
    EXPECT_EQ(cv::NextArgInt(s.in), c.value);
    EXPECT_EQ(s.in.okFlag, c.ok);
  }
  Script s;
  s.Load("(,dflt)");
  // The fallback replaces an empty argument and every read after the ")".
  EXPECT_EQ(cv::NextArgOrDefault(s.in, "first"), "first");
  EXPECT_EQ(cv::NextArgOrDefault(s.in, "second"), "dflt");
  EXPECT_EQ(cv::NextArgOrDefault(s.in, "third"), "third");
}

// Only spaces may lead, with one optional sign, and nothing may follow. The $ form takes up to 32
// bits of hexadecimal as raw bits and allows leading zeros, so $FFFFFFFF gives -1. Both spellings
// of -32767 are refused, like text.
TEST(TextToInt, AcceptsOnlyWholeIntegers) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"0", 0},
      {"12", 12},
      {" 12", 12},
      {"   -5", -5},
      {"+5", 5},
      {"-0", 0},
      {"007", 7},
      {"12 ", kInvalidNumber},
      {"1 2", kInvalidNumber},
      {"\t12", kInvalidNumber},
      {" ", kInvalidNumber},
      {"-", kInvalidNumber},
      {"+", kInvalidNumber},
      {"- 5", kInvalidNumber},
      {"--5", kInvalidNumber},
      {"12.0", kInvalidNumber},
      {"1e3", kInvalidNumber},
      {"12a", kInvalidNumber},
      {"2147483647", 2147483647},
      {"2147483648", kInvalidNumber},
      {"-2147483648", INT32_MIN},
      {"-2147483649", kInvalidNumber},
      {"99999999999999999999999", kInvalidNumber},
      {"$1F", 31},
      {"$1f", 31},
      {" $10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$0000000FFFFFFFF", -1},
      {"$100000000", kInvalidNumber},
      {"$", kInvalidNumber},
      {"$G", kInvalidNumber},
      {"-$10", kInvalidNumber},
      {"+$10", kInvalidNumber},
      {"$-1", kInvalidNumber},
      {"$1F ", kInvalidNumber},
      {"-32767", kInvalidNumber},
      {"$FFFF8001", kInvalidNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(cv::TextToInt(c.text), c.value);
  }
}

// The word is upper-cased, and its first occurrence in the table is returned as a position counted
// from 1, or 0 if it is absent. It may start inside a keyword or cross into the next: dele is
// found after CREATE and CHANGE, 6+6+1=13. An empty word gives -1 and sets error 2.
TEST(KeywordIndex, FindsFirstOccurrenceOfUpperCasedWord) {
  struct Case {
    const char* word;
    int32_t index;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"CREATE", 1, 0}, {"create", 1, 0},  {"ch", 7, 0},       {"CHANGE", 7, 0},
      {"ATE", 4, 0},    {"dele", 13, 0},   {"CREATECH", 1, 0}, {"E", 3, 0},
      {"XYZ", 0, 0},    {"CREATED", 0, 0}, {"", -1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    Script s;
    EXPECT_EQ(cv::KeywordIndex(s.in, c.word, "CREATECHANGEDELETE"), c.index);
    EXPECT_EQ(s.in.errorCode, c.error);
  }
  // Keywords may share letters: IF at 1, ELSE at 3, END at 6.
  Script s;
  EXPECT_EQ(cv::KeywordIndex(s.in, "else", "IFELSEND"), 3);
  EXPECT_EQ(cv::KeywordIndex(s.in, "end", "IFELSEND"), 6);
  // Only a..z are folded.
  EXPECT_EQ(cv::KeywordIndex(s.in, "\xe9", "\xc9"), 0);
}

// Empty or missing numbers become 0, and text becomes -1. An error, whether preset or raised by a
// number, stops the reading after that number, so the remaining entries keep the preset 99.
TEST(ReadFourNumbers, ConvertsEmptyToZeroAndTextToMinusOne) {
  struct Case {
    const char* line;
    int32_t presetError;
    std::array<int32_t, 4> numbers;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"1, 2,3,4", 0, {1, 2, 3, 4}, 0},
      {"5,,x,-32767", 0, {5, 0, -1, -1}, 0},
      {"$10,-2", 0, {16, -2, 0, 0}, 0},
      {"7 ,8", 0, {-1, 8, 0, 0}, 0},
      // An error stops the reading after the number it arose in.
      {"1,@NOSUCH(),3,4", 0, {1, -1, 99, 99}, 7},
      {"5,6,7,8", 3, {5, 99, 99, 99}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.in.errorCode = c.presetError;
    s.in.cursor.numbers = {99, 99, 99, 99};
    s.Load(c.line);
    cv::ReadFourNumbers(s.in);
    EXPECT_EQ(s.in.cursor.numbers, c.numbers);
    EXPECT_EQ(s.in.errorCode, c.error);
  }
}

// Because reading stops at the failed call, the %A after it is never expanded and stays in the
// line.
TEST(ReadFourNumbers, LeavesUnreadParametersUnexpanded) {
  Script s;
  s.Var('A') = "9";
  s.Load("1,@NOSUCH(),%A,4");
  cv::ReadFourNumbers(s.in);
  EXPECT_EQ(s.in.errorCode, Code(RunError::UnknownFunction));
  EXPECT_NE(s.in.cursor.line.find("%A"), std::string::npos) << s.in.cursor.line;
}

}  // namespace
}  // namespace cvtest
