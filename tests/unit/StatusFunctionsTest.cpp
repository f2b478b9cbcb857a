// @OK, @ERROR, @EVENT, @RETCODE and the functions that ask the user: @ASK, @QUERY,
// @MSGBOX and @INPUT.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

// Each case starts from a chosen OkFlag and expects @OK to report it as "1" or empty. The argument
// is expanded first, so a failing @CHR inside it clears the flag before @OK reads it, and a
// succeeding one sets it. With two arguments, "b)" stays in the line as plain text after the "1".
TEST(OkFunction, ReadsOkFlagWithoutChangingIt) {
  struct Case {
    const char* line;
    bool okBefore;
    const char* value;
    bool okAfter;
  };
  const std::vector<Case> cases = {
      {"@OK()", true, "1", true},          {"@OK()", false, "", false},
      {"@OK(anything)", true, "1", true},  {"@OK(@CHR(x))", true, "", false},
      {"@OK(@CHR(65))", false, "1", true}, {"@CHR(x)@OK()", true, "\x01", false},
      {"@OK(a,b)", true, "1b)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.in.okFlag = c.okBefore;
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.okFlag, c.okAfter);
    // No case, not even the failing @CHR one, leaves an error code; @OK reports only through the
    // flag.
    EXPECT_EQ(s.in.errorCode, 0);
  }
  // A run starts with OkFlag set.
  Script s({"%A = @OK()"});
  s.in.okFlag = false;
  // InitInterpreter sets OkFlag again, so the flag cleared on the line above does not reach the
  // run and @OK gives "1".
  cv::InitInterpreter(s.in, "prog", 2);
  s.Run();
  EXPECT_EQ(s.Var('A'), "1");
}

// Each letter in the argument adds one item, joined by "|": B the button, X and Y the coordinates,
// in any order and case. An empty argument gives X and Y. Each R takes the next four numbers as a
// rectangle and gives "1" when the point lies inside it, otherwise empty. Unknown letters give
// nothing and raise no error.
TEST(ClickFunction, ReportsTheLastImageClickByLetter) {
  struct Case {
    const char* line;
    const char* button;
    int32_t x, y;
    const char* value;
  };
  // In the R cases, the point (20, 50) lies on the left and bottom edges and counts as inside. x
  // 81 is past the right edge of 80, and y 9 is above the top of 10, so both give empty.
  const std::vector<Case> cases = {
      {"@CLICK()", "", 0, 0, "0|0"},
      {"@CLICK(B)", "RIGHT", 12, 30, "RIGHT"},
      {"@CLICK(bxy)", "LEFT", 12, 30, "LEFT|12|30"},
      {"@CLICK(YX)", "LEFT", 12, 30, "30|12"},
      {"@CLICK(RX,0,0,10,10)", "LEFT", 5, 5, "1|5"},
      // Top, left, bottom, right: the point (x 20..80, y 10..50), edges included.
      {"@CLICK(R,10,20,50,80)", "LEFT", 20, 50, "1"},
      {"@CLICK(R,10,20,50,80)", "LEFT", 81, 30, ""},
      {"@CLICK(R,10,20,50,80)", "LEFT", 30, 9, ""},
      {"@CLICK(RR,0,0,9,9,10,10,20,20)", "LEFT", 10, 10, "1"},
      {"@CLICK(QZ)", "LEFT", 1, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.in.clickButton = c.button;
    s.in.clickX = c.x;
    s.in.clickY = c.y;
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.errorCode, 0);
  }
}

// @EVENT hands back the pending event and clears it, so a second call in the same line gets an
// empty value. In the nested case the inner call takes "X" and leaves nothing for the outer one.
// After a comma, "b)" stays in the line as text.
TEST(EventFunction, TakesThePendingEventOnce) {
  struct Case {
    const char* line;
    const char* pending;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"@EVENT()", "OKBUTTON", "OKBUTTON"},
      {"@EVENT()|@EVENT()", "CLOSE", "CLOSE|"},
      {"@EVENT()", "", ""},
      {"@EVENT(a,b)", "TIMER", "TIMERb)"},
      {"@EVENT(@EVENT())", "X", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.in.pendingEvent = c.pending;
    EXPECT_EQ(s.Param(c.line), c.value);
    // Every case, even the one with nothing pending, ends with the event cleared.
    EXPECT_EQ(s.in.pendingEvent, "");
  }
}

// The exit code is written as a signed decimal, down to INT32_MIN; the "x" argument has no effect
// on the value.
TEST(RetCodeFunction, WritesTheLastExitCode) {
  struct Case {
    int32_t retCode;
    const char* value;
  };
  const std::vector<Case> cases = {{0, "0"}, {259, "259"}, {-1, "-1"}, {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retCode);
    Script s;
    s.in.retCode = c.retCode;
    // The start of a run keeps it.
    cv::InitInterpreter(s.in, "prog", 2);
    EXPECT_EQ(s.Param("@RETCODE(x)"), c.value);
  }
}

// Letters pick items in the order given, joined by the field separator. E is the trapped error
// code, N the trapped line number, and L that line's text as written, with %X not expanded.
// Repeated letters repeat the item and unknown ones are skipped. No letters, or E alone, give the
// code alone; Q alone gives empty.
TEST(ErrorFunction, LettersAddItemsInOrder) {
  struct Case {
    const char* line;
    char separator;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"@ERROR()", '|', "12"},
      {"@ERROR(e)", '|', "12"},
      {"@ERROR(ENL)", '|', "12|3|GOTO %X, a"},
      {"@ERROR(lne)", '|', "GOTO %X, a|3|12"},
      {"@ERROR(NN)", '|', "3|3"},
      {"@ERROR(QE)", '|', "12"},
      {"@ERROR(Q)", '|', ""},
      {"@ERROR(EN)", ';', "12;3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // trappedLine 3 picks the fourth of these lines, "GOTO %X, a".
    Script s({"", "", "", "GOTO %X, a", ""});
    s.in.trappedError = 12;
    s.in.trappedLine = 3;
    s.in.fieldSeparator = c.separator;
    // X is given a value so that L's unexpanded %X shows in the result.
    s.Var('X') = "expanded";
    EXPECT_EQ(s.Param(c.line), c.value);
  }
  // With nothing trapped, both the code and the line read 0.
  Script fresh;
  EXPECT_EQ(fresh.Param("@ERROR(EN)"), "0|0");
}

// One box call: the answers queued in the host, the expected value and error code, whether a box
// reached the host, and the caption, text, style and kind it should be shown with.
struct BoxCase {
  const char* line;
  std::vector<int32_t> answers;
  const char* value;
  int32_t error;
  bool shown;
  const char* caption;
  const char* text;
  uint16_t style;
  cv::BoxKind kind;
};

// @ASK shows style 36 and gives "1" only for answer 6. @QUERY shows style 33 and gives "1" only
// for answer 1. @MSGBOX returns the answer as a number; its style defaults to 1 and an empty title
// falls back to the default caption. A negative or non-numeric style becomes 0. Only the low 16
// bits are kept, so 65572 (65536 + 36) and hex $10024 both show 36. Empty text shows no box and
// sets error 2.
TEST(BoxFunctions, QuestionsAndMessageBoxes) {
  using K = cv::BoxKind;
  const std::vector<BoxCase> cases = {
      {"@ASK(Continue?)", {6}, "1", 0, true, "Corvane", "Continue?", 36, K::Ask},
      {"@ASK(Continue?)", {7}, "", 0, true, "Corvane", "Continue?", 36, K::Ask},
      {"@ASK(\"a,b\")", {6}, "1", 0, true, "Corvane", "a,b", 36, K::Ask},
      {"@ASK()", {6}, "", 2, false, "", "", 0, K::Ask},
      {"@QUERY(Save?)", {1}, "1", 0, true, "Corvane", "Save?", 33, K::Query},
      {"@QUERY(Save?)", {2}, "", 0, true, "Corvane", "Save?", 33, K::Query},
      {"@QUERY()", {1}, "", 2, false, "", "", 0, K::Query},
      {"@MSGBOX(Hello)", {2}, "2", 0, true, "Corvane", "Hello", 1, K::MsgBox},
      {"@MSGBOX(Hello,,0)", {1}, "1", 0, true, "Corvane", "Hello", 0, K::MsgBox},
      {"@MSGBOX(Sure?,Title,36)", {6}, "6", 0, true, "Title", "Sure?", 36, K::MsgBox},
      {"@MSGBOX(Hi,T,-5)", {1}, "1", 0, true, "T", "Hi", 0, K::MsgBox},
      {"@MSGBOX(Hi,T,x)", {1}, "1", 0, true, "T", "Hi", 0, K::MsgBox},
      {"@MSGBOX(Hi,T,65572)", {7}, "7", 0, true, "T", "Hi", 36, K::MsgBox},
      {"@MSGBOX(Hi,T,$10024)", {3}, "3", 0, true, "T", "Hi", 36, K::MsgBox},
      {"@MSGBOX(Hi,T,4096)", {1}, "1", 0, true, "T", "Hi", 4096, K::MsgBox},
      {"@MSGBOX(,T)", {1}, "0", 2, false, "", "", 0, K::MsgBox},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.host.boxAnswers.assign(c.answers.begin(), c.answers.end());
    // No case expects 99, so every returned value here comes from the queued answer.
    s.host.defaultButton = 99;
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.errorCode, c.error);
    ASSERT_EQ(s.host.boxes.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(s.host.boxes[0].caption, c.caption);
      EXPECT_EQ(s.host.boxes[0].text, c.text);
      EXPECT_EQ(s.host.boxes[0].style, c.style);
      EXPECT_EQ(s.host.boxes[0].kind, c.kind);
    }
  }
}

// A cancelled dialog gives the default value and clears OkFlag; an answer gives the typed text and
// sets the flag. Only a third argument equal to "password", in any case, hides the input. An empty
// prompt shows nothing, sets error 11 and leaves OkFlag alone; after its comma, "Fred)" stays as
// text.
TEST(InputFunction, PromptDefaultPasswordAndCancel) {
  struct Case {
    const char* line;
    std::optional<std::string> answer;  // nullopt cancels
    const char* value;
    int32_t error;
    bool okAfter;
    bool shown;
    const char* prompt;
    const char* shownValue;
    bool password;
  };
  const std::vector<Case> cases = {
      {"@INPUT(Name:,Fred)", std::nullopt, "Fred", 0, false, true, "Name:", "Fred", false},
      {"@INPUT(Name:,Fred)", "Ann", "Ann", 0, true, true, "Name:", "Fred", false},
      {"@INPUT(Name:)", "", "", 0, true, true, "Name:", "", false},
      {"@INPUT(Password:,,password)", "x", "x", 0, true, true, "Password:", "", true},
      {"@INPUT(P,d,PassWord)", std::nullopt, "d", 0, false, true, "P", "d", true},
      {"@INPUT(P,d,PASS)", "e", "e", 0, true, true, "P", "d", false},
      {"@INPUT(\"a,b\",\"c,d\")", "q", "q", 0, true, true, "a,b", "c,d", false},
      {"@INPUT()", "never", "", 11, true, false, "", "", false},
      {"@INPUT(,Fred)", "never", "Fred)", 11, true, false, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.host.inputAnswers.push_back(c.answer);
    // When a dialog is shown, the flag starts opposite to the expected result, so the check below
    // proves the dialog set it. When none is shown, it starts at the expected value, which proves
    // it was left unchanged.
    s.in.okFlag = !c.okAfter;
    if (!c.shown) s.in.okFlag = c.okAfter;
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(s.in.okFlag, c.okAfter);
    ASSERT_EQ(s.host.inputs.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(s.host.inputs[0].caption, "Corvane");
      EXPECT_EQ(s.host.inputs[0].prompt, c.prompt);
      EXPECT_EQ(s.host.inputs[0].shownValue, c.shownValue);
      EXPECT_EQ(s.host.inputs[0].password, c.password);
    }
  }
}

// TITLE replaces the default caption for every box and for the input dialog in the run. The box
// answers are used in call order: 6 for @ASK, 1 for @MSGBOX and 1 for @QUERY.
TEST(BoxFunctions, CaptionFollowsTitle) {
  Script s({"TITLE Asker", "%A = @ASK(Go?)", "%B = @INPUT(Name?,x)", "%C = @MSGBOX(Hi)",
            "%D = @QUERY(Ok?)"});
  s.host.boxAnswers = {6, 1, 1};
  s.host.inputAnswers = {std::string("typed")};
  s.Run();
  EXPECT_EQ(s.in.errorCode, 0);
  EXPECT_EQ(s.Var('A'), "1");
  EXPECT_EQ(s.Var('B'), "typed");
  EXPECT_EQ(s.Var('C'), "1");
  EXPECT_EQ(s.Var('D'), "1");
  ASSERT_EQ(s.host.boxes.size(), 3u);
  for (const auto& box : s.host.boxes) EXPECT_EQ(box.caption, "Asker");
  ASSERT_EQ(s.host.inputs.size(), 1u);
  EXPECT_EQ(s.host.inputs[0].caption, "Asker");
}

}  // namespace
}  // namespace cvtest
