// The main loop: lines that run nothing, assignment, PARSE, SHIFT, TITLE, INFO and
// WARN, unknown words and the error trap.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestHost.h"
#include "interp/ExecuteScript.h"
#include "lib/CoreLibraries.h"

namespace cvtest {
namespace {

struct LoopCase {
  std::vector<std::string> lines;
  int32_t error;
  int32_t reportedLine;  // lineNumber after the run: the failing line counted from 1
  Vars vars;
  size_t boxes;
};

void CheckRun(const LoopCase& c, const Vars& preset = {}) {
  Script s(c.lines);
  for (const auto& [name, value] : preset) s.Var(name) = value;
  s.Run();
  EXPECT_EQ(s.in.errorCode, c.error);
  if (c.error != 0) {
    EXPECT_EQ(s.in.lineNumber, c.reportedLine);
  }
  for (const auto& [name, value] : c.vars) {
    SCOPED_TRACE(testing::Message() << "%" << name);
    EXPECT_EQ(s.Var(name), value);
  }
  EXPECT_EQ(s.host.boxes.size(), c.boxes);
  EXPECT_TRUE(s.in.stopFlag);
}

TEST(MainLoop, LinesThatRunNothing) {
  const std::vector<LoopCase> cases = {
      {{"", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{":label, with comma", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{":", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{"     ", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{"  X", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{"B", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{"   REM text, with commas", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{"REM", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{"BREAK @NOSUCH(", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{"END @(", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{"\rINFO x", "%Z = after"}, 0, 0, {{'Z', "after"}}, 0},
      {{"  \r%Z = inside", "%Y = after"}, 0, 0, {{'Z', ""}, {'Y', "after"}}, 0},
      {{"  :label", "%Z = after"}, 1, 1, {{'Z', ""}}, 0},
      {{"\tINFO x", "%Z = after"}, 1, 1, {{'Z', ""}}, 0},
      {{"INFO\tx", "%Z = after"}, 1, 1, {{'Z', ""}}, 0},
      {{"%Z = a", "INFO shown", "NOSUCH x", "%Z = b"}, 1, 3, {{'Z', "a"}}, 1},
      {{"", "", "", "EXITWINDOWS"}, 1, 4, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    CheckRun(c);
  }
}

TEST(MainLoop, Assignment) {
  const std::vector<LoopCase> cases = {
      {{"%A = 5"}, 0, 0, {{'A', "5"}}, 0},
      {{"   %A = 5"}, 0, 0, {{'A', "5"}}, 0},
      {{"%A =5"}, 0, 0, {{'A', "5"}}, 0},
      {{"%A = = 5"}, 0, 0, {{'A', "5"}}, 0},
      {{"%A ==x"}, 0, 0, {{'A', "x"}}, 0},
      {{"%A =  5 "}, 0, 0, {{'A', "5 "}}, 0},
      {{"%A = 5, 6"}, 0, 0, {{'A', "5"}}, 0},
      {{"%A = \"5, 6\""}, 0, 0, {{'A', "5, 6"}}, 0},
      {{"%A = x", "%A ="}, 0, 0, {{'A', ""}}, 0},
      {{"%A = x", "%A =   "}, 0, 0, {{'A', ""}}, 0},
      {{"%AB = x"}, 0, 0, {{'A', "x"}, {'B', ""}}, 0},
      {{"%a = low"}, 0, 0, {{'A', "low"}}, 0},
      {{"%9 = nine"}, 0, 0, {{'9', "nine"}}, 0},
      {{"%B = q", "%A = <%B>@LEN(abcd)"}, 0, 0, {{'A', "<q>4"}}, 0},
      {{"%A = old", "%A=5"}, 6, 2, {{'A', "old"}}, 0},
      {{"%A= 5"}, 6, 1, {{'A', ""}}, 0},
      {{"%A 5"}, 6, 1, {{'A', ""}}, 0},
      {{"%A"}, 6, 1, {{'A', ""}}, 0},
      {{"%0 = x"}, 5, 1, {}, 0},
      {{"%% = x"}, 5, 1, {}, 0},
      {{"% = x"}, 5, 1, {}, 0},
      {{"%= x"}, 6, 1, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    CheckRun(c);
  }
}

TEST(AssignValue, VariablesAndDialogElements) {
  struct Case {
    const char* name;
    bool dialog;
    int32_t error;
    const char* a;
    const char* element;
  };
  const std::vector<Case> cases = {
      {"%A", false, 0, "v", "-"},  {"%A", true, 0, "v", "-"},    {"NAME", false, 0, "-", "-"},
      {"NAME", true, 0, "-", "v"}, {"OTHER", true, 5, "-", "-"}, {"%0", true, 5, "-", "-"},
      {"%", false, 5, "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " dialog=" << c.dialog);
    Script s;
    s.Var('A') = "-";
    s.host.elements["NAME"] = "-";
    s.in.dialogActive = c.dialog;
    cv::AssignValue(s.in, c.name, "v");
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(s.Var('A'), c.a);
    EXPECT_EQ(s.host.elements["NAME"], c.element);
  }
}

TEST(ParseFields, SplitsQuotedAndBlankFields) {
  struct Case {
    const char* text;
    const char* names;
    char separator;
    const char* a;
    const char* b;
    const char* c;
  };
  const std::vector<Case> cases = {
      {"x|y|z", "%A;;%B", '|', "x", "z", "-"},
      {"a|b", "%A;%B;%C", '|', "a", "b", "-"},
      {"\"a|b\"c|d", "%A;%B", '|', "a|bc", "d", "-"},
      {"\"ab|c", "%A;%B", '|', "ab", "c", "-"},
      {"\"\"|x", "%A;%B", '|', "", "x", "-"},
      {"a   b", "%A;%B", ' ', "a", "b", "-"},
      {"\"a b\" c", "%A;%B", ' ', "a b", "c", "-"},
      {" a b", ";%A", ' ', "b", "-", "-"},
      {"a|b|c", "%A", '|', "a", "-", "-"},
      {"a||c", "%A;%B;%C", '|', "a", "", "c"},
      {"  x  |  y", "%A;%B", '|', "x  ", "y", "-"},
      {"a|", "%A;%B", '|', "a", "-", "-"},
      {"|x", "%A;%B", '|', "", "x", "-"},
      {"", "%A;%B", '|', "-", "-", "-"},
      {"a;b|c", "%a;%b", ';', "a", "b|c", "-"},
      {"1|2|3", "%C;%B;%A", '|', "3", "2", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.names);
    Script s;
    s.Var('A') = s.Var('B') = s.Var('C') = "-";
    cv::ParseFields(s.in, c.text, c.names, c.separator);
    EXPECT_EQ(s.in.errorCode, 0);
    EXPECT_EQ(s.Var('A'), c.a);
    EXPECT_EQ(s.Var('B'), c.b);
    EXPECT_EQ(s.Var('C'), c.c);
  }
}

TEST(MainLoop, ParseCommand) {
  const Vars preset = {{'A', "-"}, {'B', "-"}, {'C', "old"}};
  const std::vector<LoopCase> cases = {
      {{"PARSE \"%A;;%B\", x|y|z"}, 0, 0, {{'A', "x"}, {'B', "z"}}, 0},
      {{"PARSE \"%A;%B;%C\", a|b"}, 0, 0, {{'A', "a"}, {'B', "b"}, {'C', "old"}}, 0},
      {{"PARSE \"%A;%B\",\"  a  |  b\""}, 0, 0, {{'A', "a  "}, {'B', "b"}}, 0},
      {{"PARSE \"%A;%B\", %C|x"}, 0, 0, {{'A', "old"}, {'B', "x"}}, 0},
      {{"OPTION FIELDSEP,;", "PARSE \"%A;%B\", a;b|c"}, 0, 0, {{'A', "a"}, {'B', "b|c"}}, 0},
      {{"PARSE \"%A\","}, 0, 0, {{'A', "-"}}, 0},
      // The names are expanded: %A's value "-" names nothing, so nothing is set.
      {{"PARSE %A, 1"}, 0, 0, {{'A', "-"}}, 0},
      {{"PARSE \"%A;%0\", a|b"}, 5, 1, {{'A', "a"}}, 0},
      {{"PARSE ,x"}, 2, 1, {{'A', "-"}}, 0},
      // Quotes that reach PARSE in a value: a field's leading quote protects the text up
      // to the next quote, and both go; text after the closing quote joins the field.
      {{"%Q = @CHR(34)", "%C = %Qx|y%Qz|  %Q%Q|%Qopen|w", "PARSE \"%A;%B;%C\",%C"},
       0,
       0,
       {{'A', "x|yz"}, {'B', ""}, {'C', "open"}},
       0},
      // An error in the names stops PARSE before the text is read.
      {{"PARSE \"%A\"@NOSUCH(), 1|2"}, 7, 1, {{'A', "-"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    CheckRun(c, preset);
  }
}

TEST(MainLoop, ParseIntoDialogElements) {
  Script s({"PARSE \"Name;%A;Missing\", x|y|z"});
  s.in.dialogActive = true;
  s.host.elements["NAME"] = "";
  s.Run();
  EXPECT_EQ(s.host.elements["NAME"], "x");
  EXPECT_EQ(s.Var('A'), "y");
  EXPECT_EQ(s.in.errorCode, Code(RunError::BadTarget));
}

TEST(MainLoop, ShiftMovesArgumentsDown) {
  Script s({"SHIFT @NOSUCH(", "%Z = after"});
  for (char d = '1'; d <= '9'; ++d) s.Var(d) = std::string(1, d);
  s.Var('A') = "a";
  s.Run();
  EXPECT_EQ(s.in.errorCode, 0);
  for (char d = '1'; d <= '8'; ++d) EXPECT_EQ(s.Var(d), std::string(1, static_cast<char>(d + 1)));
  EXPECT_EQ(s.Var('9'), "");
  EXPECT_EQ(s.Var('A'), "a");
  EXPECT_EQ(s.Var('Z'), "after");
}

TEST(MainLoop, TitleChangesBoxCaptionAndApplicationTitle) {
  struct Case {
    std::vector<std::string> lines;
    int32_t error;
    const char* title;
    std::vector<std::string> titlesSet;
  };
  const std::vector<Case> cases = {
      {{"TITLE My App", "INFO x"}, 0, "My App", {"My App"}},
      {{"TITLE a,b", "INFO x"}, 0, "a", {"a"}},
      {{"TITLE \"a,b\"", "INFO x"}, 0, "a,b", {"a,b"}},
      {{"TITLE @LEN(xy) left", "INFO x"}, 0, "2 left", {"2 left"}},
      {{"TITLE", "INFO x"}, 2, "Corvane", {}},
      {{"TITLE x@NOSUCH()", "INFO x"}, 7, "Corvane", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    auto s = RunScript(c.lines);
    EXPECT_EQ(s->in.errorCode, c.error);
    EXPECT_EQ(s->in.scriptTitle, c.title);
    EXPECT_EQ(s->host.titlesSet, c.titlesSet);
    if (c.error == 0) {
      ASSERT_EQ(s->host.boxes.size(), 1u);
      EXPECT_EQ(s->host.boxes[0].caption, c.title);
    } else {
      EXPECT_TRUE(s->host.boxes.empty());
    }
  }
}

TEST(MainLoop, InfoAndWarnBoxes) {
  struct Case {
    std::vector<std::string> lines;
    int32_t error;
    std::vector<std::string> texts;
    uint16_t style;
  };
  const std::vector<Case> cases = {
      {{"INFO a,b"}, 0, {"a"}, 64},
      {{"INFO \"a,b\""}, 0, {"a,b"}, 64},
      {{"WARN careful, now"}, 0, {"careful"}, 48},
      {{"INFO a@CR()b"}, 0, {"a\rb"}, 64},
      {{"INFO    "}, 0, {" "}, 64},
      {{"INFO"}, 2, {}, 64},
      {{"WARN ,x"}, 2, {}, 48},
      {{"%A = v", "INFO %A"}, 0, {"v"}, 64},
      {{"INFO %A"}, 2, {}, 64},
      // The box is shown although the text's expansion failed; the run then ends.
      {{"INFO x@NOSUCH()", "INFO never"}, 7, {"x)"}, 64},
      {{"WARN @NOSUCH()"}, 7, {")"}, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    auto s = RunScript(c.lines);
    EXPECT_EQ(s->in.errorCode, c.error);
    ASSERT_EQ(s->host.boxes.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(s->host.boxes[i].text, c.texts[i]);
      EXPECT_EQ(s->host.boxes[i].caption, "Corvane");
      EXPECT_EQ(s->host.boxes[i].style, c.style);
      EXPECT_EQ(s->host.boxes[i].kind, cv::BoxKind::Message);
    }
  }
}

TEST(MainLoop, RunTimeErrorReportText) {
  auto s = RunScript({"", "", "NOSUCH"});
  EXPECT_EQ(cv::RunTimeErrorText(s->in), "Run time error   1\rat line   3");
}

// The one report of how a run ended, which both hosts show: an unavailable command or
// function stands before an unexpected error, which stands before a run time error.
TEST(MainLoop, EndOfRunReport) {
  struct Case {
    std::vector<std::string> lines;
    bool hostRaises;  // an exception ended the run after the lines: the host raises
    cv::RunEnd end;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{"%A = 1", "STOP", "NOSUCH"}, false, cv::RunEnd::Normal, ""},
      {{"%A = 1"}, false, cv::RunEnd::Normal, ""},
      {{"", "", "NOSUCH"}, false, cv::RunEnd::RunTimeError, "Run time error   1\rat line   3"},
      {{"LIST 1,CREATE,SORTED", "LIST 1,INSERT,x", "NOSUCH"},
       false,
       cv::RunEnd::UnexpectedError,
       "Unexpected error\rat line   1"},
      {{"%A = 1", "WINDOW CLOSE,x", "NOSUCH"}, false, cv::RunEnd::Unavailable, ""},
      {{"%A = 1"}, true, cv::RunEnd::UnexpectedError, "Unexpected error\rat line   1"},
      {{"NOSUCH"}, true, cv::RunEnd::UnexpectedError, "Unexpected error\rat line   1"},
      {{"WINDOW CLOSE,x"}, true, cv::RunEnd::Unavailable, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines) + (c.hostRaises ? " (raised)" : ""));
    auto s = RunScript(c.lines);
    if (c.hostRaises) cv::RaiseUnexpectedError(s->in);
    const cv::EndReport report = cv::EndOfRunReport(s->in);
    EXPECT_EQ(report.end, c.end);
    EXPECT_EQ(report.text, c.text);
  }
}

TEST(ErrorTrap, JumpsToTheLabelAndRecordsTheError) {
  CheckScriptCases({
      // The handler sees the error, the zero-based line and its text as written.
      {{"OPTION ERRORTRAP,handler", "NOSUCH %A", "STOP", ":handler", "%A = @ERROR(ENL)"},
       0,
       0,
       {{'A', "1|1|NOSUCH %A"}}},
      {{"OPTION ERRORTRAP,h", "%B = @ERROR()", "%A=5", "STOP", ":h", "%A = @ERROR()"},
       0,
       0,
       {{'A', "6"}, {'B', "0"}}},
      {{"OPTION ERRORTRAP,h", "OPTION FIELDSEP,;", "%Q", "STOP", ":H", "%A = @error(nxe)"},
       0,
       0,
       {{'A', "2;6"}}},
      // A missing label lets the original error end the run, not 12.
      {{"OPTION ERRORTRAP,nowhere", "%Z = x", "%A=5", "%Z = y"}, 6, 3, {{'Z', "x"}}},
      // An error inside the handler fires the trap again.
      {{"OPTION ERRORTRAP,h", "%A = 1", "NOSUCH", "STOP", ":h", "%A = @SUCC(%A)", "IF @EQUAL(%A,2)",
        "%Q", "END", "%B = @ERROR(EN)"},
       0,
       0,
       {{'A', "3"}, {'B', "6|7"}}},
      // The trap leaves the stacks alone: the handler may EXIT to the caller.
      {{"OPTION ERRORTRAP,h", "GOSUB s", "%B = back", "STOP", ":s", "NOSUCH", "%B = no", "STOP",
        ":h", "EXIT"},
       0,
       0,
       {{'B', "back"}}},
      // An empty label switches the trap off again.
      {{"OPTION ERRORTRAP,h", "OPTION ERRORTRAP,", "NOSUCH", ":h", "%A = trapped"},
       1,
       3,
       {{'A', ""}}},
      // GOSUB to a missing label is reported on the GOSUB line.
      {{"%A = 1", "GOSUB missing", "%A = 2"}, 12, 2, {{'A', "1"}}},
  });
}

TEST(ErrorTrap, TrappedValuesStayUntilTheNextTrap) {
  auto s = RunScript({"OPTION ERRORTRAP,h", "NOSUCH", "%A = 1", "STOP", ":h",
                      "IF @EQUAL(@ERROR(),1)", "GOTO back", "END", "%B = @ERROR(EN)", "STOP",
                      ":back", "%Z = @ERROR(EN)", "GOTO 2"});
  // GOTO 2 fails (12) and is trapped as well.
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('Z'), "1|1");
  EXPECT_EQ(s->Var('B'), "12|12");
  EXPECT_EQ(s->in.trappedError, 12);
  EXPECT_EQ(s->in.trappedLine, 12);
}

// The host says how many lines may pass before the main loop calls it again; zero, set
// while a line runs (the runtime's alarm for an exception that escaped a callback), asks
// for the call before the next line.
class CountdownHost : public TestHost {
 public:
  int32_t linesPerCall = 1;
  std::vector<int32_t> calledBefore;  // the line numbers the calls came before
  void ProcessMessages(cv::Interp& in) override {
    TestHost::ProcessMessages(in);
    calledBefore.push_back(in.lineNumber);
    in.linesToHostCall = linesPerCall;
  }
  int32_t ShowMessageBox(cv::Interp& in, const std::string& caption, const std::string& text,
                         uint16_t style, cv::BoxKind kind) override {
    in.linesToHostCall = 0;
    return TestHost::ShowMessageBox(in, caption, text, style, kind);
  }
};

TEST(MainLoop, HostCallsComeEverySoManyLinesOrAtOnceWhenAskedFor) {
  struct Case {
    int32_t linesPerCall;
    std::vector<std::string> lines;
    std::vector<int32_t> calledBefore;
  };
  const std::vector<std::string> ten(10, "%A = @SUCC(%A)");
  std::vector<std::string> withBox = ten;
  withBox[5] = "INFO now";
  const Case cases[] = {
      {1, ten, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {4, ten, {0, 4, 8}},
      {1000, ten, {0}},
      {1000, withBox, {0, 6}},
      {3, withBox, {0, 3, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.linesPerCall << " " << TraceLines(c.lines));
    CountdownHost host;
    host.linesPerCall = c.linesPerCall;
    cv::Interp in{host};
    cv::InstallCoreLibraries(in);
    in.scriptLines = c.lines;
    cv::InitInterpreter(in, "\"prog\" \"script.exe\"", 1);
    cv::ExecuteScript(in);
    EXPECT_EQ(host.calledBefore, c.calledBefore);
    EXPECT_EQ(in.errorCode, 0);
  }
}

}  // namespace
}  // namespace cvtest

// A handler that ends the run while messages are dispatched before a line (the
// unexpected-error path) keeps that line and every later one from running.
TEST(MainLoop, StopDuringDispatchRunsNoFurtherLine) {
  for (int stopAtPass : {1, 2, 3}) {
    SCOPED_TRACE(stopAtPass);
    cvtest::Script s({"%A = 1", "%B = 2", "%C = 3"});
    s.host.onMessages = [&](cv::Interp& in) {
      if (s.host.messagePasses == stopAtPass) in.stopFlag = true;
    };
    s.Run();
    EXPECT_EQ(s.Var('A'), stopAtPass > 1 ? "1" : "");
    EXPECT_EQ(s.Var('B'), stopAtPass > 2 ? "2" : "");
    EXPECT_EQ(s.Var('C'), "");
    EXPECT_EQ(s.in.lineNumber, stopAtPass - 1);
  }
}
