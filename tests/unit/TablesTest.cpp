// Command and function tables: packed texts, positions, shortened and run-on words.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestHost.h"
#include "interp/Tables.h"
#include "lib/CoreLibraries.h"

namespace cvtest {
namespace {

using cv::Cmd;
using cv::Fn;

// Each table's text packs its command words end to end, and a word may start inside the one before
// it. In table 2, ELSE at 7, END at 10, DDE at 12 and EXIT at 14 share their edge letters in
// "ELSENDDEXIT". The cases below pick the table by first byte: anything below D (digits and signs
// included) goes to 1, D to E to 2, F to M to 3, N to R to 4, and everything after R, bytes above
// 0x7F too, to 5.
TEST(CommandTables, PackedTextsAndTableChoice) {
  EXPECT_EQ(cv::CommandTableText(1), "BEEPCLIPBOARDBREAK");
  EXPECT_EQ(cv::CommandTableText(2), "DIALOGELSENDDEXITDIRECTORYEXITWINEXTERNAL");
  EXPECT_EQ(cv::CommandTableText(3), "GOSUBGOTOIFINFOINIFILELISTLINK");
  EXPECT_EQ(cv::CommandTableText(4), "REGISTRYREMREPEATRUNRUNHRUNMRUNZPLAYOPTIONPARSE");
  EXPECT_EQ(cv::CommandTableText(5), "SHIFTITLEUNTILWAITWINDOWARNSHELLSTOPWINHELP");

  struct Case {
    unsigned char first;
    int table;
  };
  const std::vector<Case> cases = {
      {'0', 1}, {'!', 1}, {'@', 1}, {'A', 1},  {'B', 1},  {'C', 1}, {'D', 2},
      {'E', 2}, {'F', 3}, {'I', 3}, {'M', 3},  {'N', 4},  {'R', 4}, {'S', 5},
      {'Z', 5}, {'[', 5}, {'_', 5}, {0x80, 5}, {0xFF, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.first));
    EXPECT_EQ(cv::CommandTableFor(c.first), c.table);
  }
}

// A command's word, its table, the 1-based place where the word starts in that table's packed
// text, and its enum value.
struct CommandRow {
  const char* word;
  int table;
  int position;
  Cmd cmd;
};

// Built once and shared by the tests below. FILE at 19 begins inside INIFILE at 16, so the two
// share letters in table 3's text.
const std::vector<CommandRow>& AllCommands() {
  static const std::vector<CommandRow> rows = {
      {"BEEP", 1, 1, Cmd::Beep},
      {"CLIPBOARD", 1, 5, Cmd::Clipboard},
      {"BREAK", 1, 14, Cmd::Break},
      {"DIALOG", 2, 1, Cmd::Dialog},
      {"ELSE", 2, 7, Cmd::Else},
      {"END", 2, 10, Cmd::End},
      {"DDE", 2, 12, Cmd::Dde},
      {"EXIT", 2, 14, Cmd::Exit},
      {"DIRECTORY", 2, 18, Cmd::Directory},
      {"EXITWIN", 2, 27, Cmd::ExitWin},
      {"EXTERNAL", 2, 34, Cmd::External},
      {"GOSUB", 3, 1, Cmd::Gosub},
      {"GOTO", 3, 6, Cmd::Goto},
      {"IF", 3, 10, Cmd::If},
      {"INFO", 3, 12, Cmd::Info},
      {"INIFILE", 3, 16, Cmd::IniFile},
      {"FILE", 3, 19, Cmd::File},
      {"LIST", 3, 23, Cmd::List},
      {"LINK", 3, 27, Cmd::Link},
      {"REGISTRY", 4, 1, Cmd::Registry},
      {"REM", 4, 9, Cmd::Rem},
      {"REPEAT", 4, 12, Cmd::Repeat},
      {"RUN", 4, 18, Cmd::Run},
      {"RUNH", 4, 21, Cmd::RunH},
      {"RUNM", 4, 25, Cmd::RunM},
      {"RUNZ", 4, 29, Cmd::RunZ},
      {"PLAY", 4, 33, Cmd::Play},
      {"OPTION", 4, 37, Cmd::Option},
      {"PARSE", 4, 43, Cmd::Parse},
      {"SHIFT", 5, 1, Cmd::Shift},
      {"TITLE", 5, 5, Cmd::Title},
      {"UNTIL", 5, 10, Cmd::Until},
      {"WAIT", 5, 15, Cmd::Wait},
      {"WINDOW", 5, 19, Cmd::Window},
      {"WARN", 5, 24, Cmd::Warn},
      {"SHELL", 5, 28, Cmd::Shell},
      {"STOP", 5, 33, Cmd::Stop},
      {"WINHELP", 5, 37, Cmd::WinHelp},
  };
  return rows;
}

TEST(CommandTables, EveryCommandAtItsPosition) {
  // The row count must equal kCommandCount, so a command added to the tables without a row here
  // fails the test.
  ASSERT_EQ(AllCommands().size(), static_cast<size_t>(cv::kCommandCount));
  for (const auto& r : AllCommands()) {
    SCOPED_TRACE(r.word);
    EXPECT_EQ(cv::CommandTableFor(static_cast<unsigned char>(r.word[0])), r.table);
    // Each row is checked both ways: table and position give the command, and the word and
    // CommandName round-trip.
    EXPECT_EQ(cv::CommandAt(r.table, r.position), r.cmd);
    EXPECT_EQ(cv::LookupCommand(r.word), r.cmd);
    EXPECT_STREQ(cv::CommandName(r.cmd), r.word);
  }
}

// Every position from 0 to two past the text's length that starts no command must give Cmd::None.
// This includes positions inside a word and positions beyond the end.
TEST(CommandTables, PositionsWithoutACommandAreUnknown) {
  for (int table = 1; table <= 5; ++table) {
    std::set<int> used;
    for (const auto& r : AllCommands())
      if (r.table == table) used.insert(r.position);
    const int length = static_cast<int>(cv::CommandTableText(table).size());
    for (int pos = 0; pos <= length + 1; ++pos) {
      if (used.count(pos)) continue;
      SCOPED_TRACE(testing::Message() << "table " << table << " position " << pos);
      EXPECT_EQ(cv::CommandAt(table, pos), Cmd::None);
    }
  }
}

// A word is looked for where it first appears in its table's text, and it is accepted only if a
// command starts there. It may stop short or run on into the next packed letters. In table 3, "F"
// and "FI" first appear at 11 inside IF, so they fail, while "FIL" first appears at 19, where FILE
// starts. "ENDD" runs from END at 10 into DDE, and "GOTOIF" from GOTO at 6 into IF, so both are
// accepted.
TEST(CommandTables, ShortenedRunOnAndInnerWords) {
  struct Case {
    const char* word;
    Cmd cmd;
  };
  const std::vector<Case> cases = {
      {"B", Cmd::Beep},      {"BEE", Cmd::Beep},      {"C", Cmd::Clipboard},
      {"BR", Cmd::Break},    {"BO", Cmd::None},       {"OARD", Cmd::None},
      {"D", Cmd::Dialog},    {"DD", Cmd::Dde},        {"DIR", Cmd::Directory},
      {"E", Cmd::Else},      {"EN", Cmd::End},        {"ENDD", Cmd::End},
      {"EX", Cmd::Exit},     {"EXITW", Cmd::ExitWin}, {"EXT", Cmd::External},
      {"LSE", Cmd::None},    {"G", Cmd::Gosub},       {"GOT", Cmd::Goto},
      {"GOTOIF", Cmd::Goto}, {"I", Cmd::If},          {"IN", Cmd::Info},
      {"INI", Cmd::IniFile}, {"IFILE", Cmd::None},    {"F", Cmd::None},
      {"FI", Cmd::None},     {"FIL", Cmd::File},      {"L", Cmd::None},
      {"LI", Cmd::List},     {"LIN", Cmd::Link},      {"M", Cmd::None},
      {"R", Cmd::Registry},  {"RE", Cmd::Registry},   {"REP", Cmd::Repeat},
      {"RU", Cmd::Run},      {"P", Cmd::None},        {"PL", Cmd::Play},
      {"PA", Cmd::Parse},    {"O", Cmd::Option},      {"N", Cmd::None},
      {"S", Cmd::Shift},     {"T", Cmd::Title},       {"ST", Cmd::Stop},
      {"U", Cmd::Until},     {"W", Cmd::Wait},        {"WI", Cmd::Window},
      {"WAR", Cmd::Warn},    {"WINH", Cmd::WinHelp},  {"WINHELPX", Cmd::None},
      {"X", Cmd::None},      {"_", Cmd::None},        {"1", Cmd::None},
      {"\xC9", Cmd::None},   {"", Cmd::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // Words that never appear in their table, such as "WINHELPX", "X", "_" and "\xC9", and the
    // empty word all give Cmd::None.
    EXPECT_EQ(cv::LookupCommand(c.word), c.cmd);
  }
}

TEST(CommandTables, WordsDispatchedByTheMainLoop) {
  // Commands the core leaves to the desktop end the run as unavailable, by name.
  struct Case {
    const char* line;
    int32_t error;
    const char* unavailable;
    size_t boxes;
  };
  // Lowercase and shortened words dispatch like full ones. "IN hello" reaches INFO and shows one
  // box. "GOTOIF nowhere" runs GOTO and ends with error 12, and "E x" reaches ELSE and ends with
  // error 9. Words that start no command end with error 1.
  const std::vector<Case> cases = {
      {"bee x", 0, "BEEP", 0},    {"B x", 0, "BEEP", 0},         {"B", 0, "", 0},
      {"exitw", 0, "EXITWIN", 0}, {"RE x", 0, "REGISTRY", 0},    {"INI x", 0, "INIFILE", 0},
      {"IN hello", 0, "", 1},     {"GOTOIF nowhere", 12, "", 0}, {"E x", 9, "", 0},
      {"OARD x", 1, "", 0},       {"IFILE x", 1, "", 0},         {"EXITWINDOWS", 1, "", 0},
      {"Wi x", 0, "WINDOW", 0},   {"clip x", 0, "CLIPBOARD", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = RunScript({c.line});
    EXPECT_EQ(s->in.errorCode, c.error);
    EXPECT_EQ(s->in.unavailable, c.unavailable);
    EXPECT_EQ(s->host.boxes.size(), c.boxes);
  }
}

// Function groups pack names the same way; for example, FILE at 6 and ENV at 9 share an E in
// "FILENV". The cases pick the group by first byte: below D goes to 1, D to 2, E to G to 3, H to M
// to 4, N to O to 5, P to R to 6, S to T to 7, and U onward, bytes above 0x7F included, to 8.
TEST(FunctionTables, PackedTextsAndGroupChoice) {
  EXPECT_EQ(cv::FunctionTableText(1), "ASCHRASKCLICKCOUNTCRCURDIRALTCTRLBOTH");
  EXPECT_EQ(cv::FunctionTableText(2), "DIVDDEITEMDIFFDLGTEXTDATETIMEDIRDLG");
  EXPECT_EQ(
      cv::FunctionTableText(3),
      "EQUALFILENVEVENTEXTGREATERFADDFSUBFMULFDIVFLNFEXPFORMATFILEDLGESCERRORFSQTFSINFCOSFATN");
  EXPECT_EQ(cv::FunctionTableText(4), "INIREADINPUTITEMATCHLENMCINDEXKEYHEXMOUSEPOSMSGBOXLOWER");
  EXPECT_EQ(cv::FunctionTableText(5), "OKNAMENEXTNOTNULLNUMERIC");
  EXPECT_EQ(cv::FunctionTableText(6), "PREDPOSPRODQUERYREGREADRETCODEPATH");
  EXPECT_EQ(cv::FunctionTableText(7),
            "SUMSUCCSUBSTRDELSTRINSYSINFOSHIFTABTRIMSENDMSGSTRBUFSHORTNAME");
  EXPECT_EQ(cv::FunctionTableText(8),
            "ZEROUPPERWINEXISTSWINDIRWINPOSVOLINFOWINACTIVERINFOWINTEXTWINCLASSWINATPOINT");

  struct Case {
    unsigned char first;
    int group;
  };
  const std::vector<Case> cases = {
      {' ', 1}, {'0', 1}, {'@', 1}, {'A', 1}, {'C', 1},  {'D', 2},  {'E', 3}, {'G', 3},
      {'H', 4}, {'M', 4}, {'N', 5}, {'O', 5}, {'P', 6},  {'R', 6},  {'S', 7}, {'T', 7},
      {'U', 8}, {'Z', 8}, {'[', 8}, {'_', 8}, {0x80, 8}, {0xFF, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.first));
    EXPECT_EQ(cv::FunctionGroupFor(c.first), c.group);
  }
}

// A function's name, its group, its 1-based start in the group's packed text, and its enum value.
struct FunctionRow {
  const char* name;
  int group;
  int position;
  Fn fn;
};

// VERINFO at 45 begins inside WINACTIVE (38 to 46), so group 8's text holds "WINACTIVERINFO"
// rather than both names whole.
const std::vector<FunctionRow>& AllFunctions() {
  static const std::vector<FunctionRow> rows = {
      {"ASC", 1, 1, Fn::Asc},
      {"CHR", 1, 3, Fn::Chr},
      {"ASK", 1, 6, Fn::Ask},
      {"CLICK", 1, 9, Fn::Click},
      {"COUNT", 1, 14, Fn::Count},
      {"CR", 1, 19, Fn::Cr},
      {"CURDIR", 1, 21, Fn::CurDir},
      {"ALT", 1, 27, Fn::Alt},
      {"CTRL", 1, 30, Fn::Ctrl},
      {"BOTH", 1, 34, Fn::Both},
      {"DIV", 2, 1, Fn::Div},
      {"DDEITEM", 2, 4, Fn::DdeItem},
      {"DIFF", 2, 11, Fn::Diff},
      {"DLGTEXT", 2, 15, Fn::DlgText},
      {"DATETIME", 2, 22, Fn::DateTime},
      {"DIRDLG", 2, 30, Fn::DirDlg},
      {"EQUAL", 3, 1, Fn::Equal},
      {"FILE", 3, 6, Fn::File},
      {"ENV", 3, 9, Fn::Env},
      {"EVENT", 3, 12, Fn::Event},
      {"EXT", 3, 17, Fn::Ext},
      {"GREATER", 3, 20, Fn::Greater},
      {"FADD", 3, 27, Fn::FAdd},
      {"FSUB", 3, 31, Fn::FSub},
      {"FMUL", 3, 35, Fn::FMul},
      {"FDIV", 3, 39, Fn::FDiv},
      {"FLN", 3, 43, Fn::FLn},
      {"FEXP", 3, 46, Fn::FExp},
      {"FORMAT", 3, 50, Fn::Format},
      {"FILEDLG", 3, 56, Fn::FileDlg},
      {"ESC", 3, 63, Fn::Esc},
      {"ERROR", 3, 66, Fn::Error},
      {"FSQT", 3, 71, Fn::FSqt},
      {"FSIN", 3, 75, Fn::FSin},
      {"FCOS", 3, 79, Fn::FCos},
      {"FATN", 3, 83, Fn::FAtn},
      {"INIREAD", 4, 1, Fn::IniRead},
      {"INPUT", 4, 8, Fn::Input},
      {"ITEM", 4, 13, Fn::Item},
      {"MATCH", 4, 16, Fn::Match},
      {"LEN", 4, 21, Fn::Len},
      {"MCI", 4, 24, Fn::Mci},
      {"INDEX", 4, 26, Fn::Index},
      {"KEY", 4, 31, Fn::Key},
      {"HEX", 4, 34, Fn::Hex},
      {"MOUSEPOS", 4, 37, Fn::MousePos},
      {"MSGBOX", 4, 45, Fn::MsgBox},
      {"LOWER", 4, 51, Fn::Lower},
      {"OK", 5, 1, Fn::Ok},
      {"NAME", 5, 3, Fn::Name},
      {"NEXT", 5, 7, Fn::Next},
      {"NOT", 5, 11, Fn::Not},
      {"NULL", 5, 14, Fn::Null},
      {"NUMERIC", 5, 18, Fn::Numeric},
      {"PRED", 6, 1, Fn::Pred},
      {"POS", 6, 5, Fn::Pos},
      {"PROD", 6, 8, Fn::Prod},
      {"QUERY", 6, 12, Fn::Query},
      {"REGREAD", 6, 17, Fn::RegRead},
      {"RETCODE", 6, 24, Fn::RetCode},
      {"PATH", 6, 31, Fn::Path},
      {"SUM", 7, 1, Fn::Sum},
      {"SUCC", 7, 4, Fn::Succ},
      {"SUBSTR", 7, 8, Fn::SubStr},
      {"STRDEL", 7, 11, Fn::StrDel},
      {"STRINS", 7, 17, Fn::StrIns},
      {"SYSINFO", 7, 22, Fn::SysInfo},
      {"SHIFT", 7, 29, Fn::Shift},
      {"TAB", 7, 33, Fn::Tab},
      {"TRIM", 7, 36, Fn::Trim},
      {"SENDMSG", 7, 40, Fn::SendMsg},
      {"STRBUF", 7, 47, Fn::StrBuf},
      {"SHORTNAME", 7, 53, Fn::ShortName},
      {"ZERO", 8, 1, Fn::Zero},
      {"UPPER", 8, 5, Fn::Upper},
      {"WINEXISTS", 8, 10, Fn::WinExists},
      {"WINDIR", 8, 19, Fn::WinDir},
      {"WINPOS", 8, 25, Fn::WinPos},
      {"VOLINFO", 8, 31, Fn::VolInfo},
      {"WINACTIVE", 8, 38, Fn::WinActive},
      {"VERINFO", 8, 45, Fn::VerInfo},
      {"WINTEXT", 8, 52, Fn::WinText},
      {"WINCLASS", 8, 59, Fn::WinClass},
      {"WINATPOINT", 8, 67, Fn::WinAtPoint},
  };
  return rows;
}

TEST(FunctionTables, EveryFunctionAtItsPosition) {
  // As with commands, the list must match kFunctionCount, and each row must round-trip through
  // position, lookup and name.
  ASSERT_EQ(AllFunctions().size(), static_cast<size_t>(cv::kFunctionCount));
  for (const auto& r : AllFunctions()) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(cv::FunctionGroupFor(static_cast<unsigned char>(r.name[0])), r.group);
    EXPECT_EQ(cv::FunctionAt(r.group, r.position), r.fn);
    EXPECT_EQ(cv::LookupFunction(r.name), r.fn);
    EXPECT_STREQ(cv::FunctionName(r.fn), r.name);
  }
}

// Any position from 0 to two past the end that starts no function must give Fn::None.
TEST(FunctionTables, PositionsWithoutAFunctionAreUnknown) {
  for (int group = 1; group <= 8; ++group) {
    std::set<int> used;
    for (const auto& r : AllFunctions())
      if (r.group == group) used.insert(r.position);
    const int length = static_cast<int>(cv::FunctionTableText(group).size());
    for (int pos = 0; pos <= length + 1; ++pos) {
      if (used.count(pos)) continue;
      SCOPED_TRACE(testing::Message() << "group " << group << " position " << pos);
      EXPECT_EQ(cv::FunctionAt(group, pos), Fn::None);
    }
  }
}

// The same first-appearance rule holds, but only within the group the first letter picks. "L"
// first appears in group 4 at 21, where LEN starts, and "M" at 16, the last letter of ITEM, where
// MATCH starts. "H" first appears at 20 inside MATCH, and "T" at 12 inside SUBSTR, so both fail.
// "HRA" and "RINFO" fail because groups 4 and 6 do not hold them, though other groups do; "LEN "
// fails on its trailing space.
TEST(FunctionTables, ShortenedRunOnAndUnlistedNames) {
  struct Case {
    const char* name;
    Fn fn;
  };
  const std::vector<Case> cases = {
      {"LE", Fn::Len},
      {"L", Fn::Len},
      {"CU", Fn::CurDir},
      {"M", Fn::Match},
      {"ASCH", Fn::Asc},
      {"MATCHLEN", Fn::Match},
      {"C", Fn::Chr},
      {"CH", Fn::Chr},
      {"A", Fn::Asc},
      {"B", Fn::Both},
      {"D", Fn::Div},
      {"DA", Fn::DateTime},
      {"E", Fn::Equal},
      {"F", Fn::File},
      {"FS", Fn::FSub},
      {"G", Fn::Greater},
      {"I", Fn::IniRead},
      {"ITE", Fn::Item},
      {"K", Fn::Key},
      {"N", Fn::Name},
      {"NU", Fn::Null},
      {"O", Fn::Ok},
      {"P", Fn::Pred},
      {"Q", Fn::Query},
      {"REG", Fn::RegRead},
      {"S", Fn::Sum},
      {"STR", Fn::StrDel},
      {"STRI", Fn::StrIns},
      {"U", Fn::Upper},
      {"V", Fn::VolInfo},
      {"VE", Fn::VerInfo},
      {"W", Fn::WinExists},
      {"WINA", Fn::WinActive},
      {"Z", Fn::Zero},
      // Found, but not where a function begins.
      {"H", Fn::None},
      {"OT", Fn::None},
      {"T", Fn::None},
      {"TR", Fn::None},
      {"R", Fn::None},
      {"RE", Fn::None},
      {"X", Fn::None},
      // Not in the group's table at all.
      {"HRA", Fn::None},
      {"SK", Fn::None},
      {"Y", Fn::None},
      {"RINFO", Fn::None},
      {"LEN ", Fn::None},
      {"", Fn::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cv::LookupFunction(c.name), c.fn);
  }
}

// Names in a line are matched in any case and may be shortened or run on. An unknown name, or a
// space before the parenthesis, sets error 7 and leaves the text after the parenthesis in the
// value. A shortened name of a function the core leaves unhandled is reported as unavailable by
// its full name with the @.
TEST(FunctionTables, NamesResolvedInsideALine) {
  struct Case {
    const char* line;
    const char* value;
    int32_t error;
    const char* unavailable;
  };
  const std::vector<Case> cases = {
      {"@LEN(abc)", "3", 0, ""},       {"@len(abc)", "3", 0, ""},   {"@Le(abcd)", "4", 0, ""},
      {"@ASCH(A)", "65", 0, ""},       {"@HRA(1)", "1)", 7, ""},    {"@LEN (abc)", "abc)", 7, ""},
      {"@MO()", "", 0, "@MOUSEPOS"},   {"@CU()", "", 0, "@CURDIR"}, {"@T(x)", "x)", 7, ""},
      {"@SHORTNAMEX(x)", "x)", 7, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    std::string v = s.Param(c.line);
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(s.in.unavailable, c.unavailable);
    // When a function is unavailable, the value is not checked.
    if (*c.unavailable == '\0') {
      EXPECT_EQ(v, c.value);
    }
  }
}

// Handlers that do nothing; they serve only as values that differ from the core's handlers.
void OtherCommand(cv::Interp&) {}
void OtherFunction(cv::Interp&, std::string&) {}
void OtherListOperation(cv::Interp&, cv::ListTarget&) {}

TEST(HandlerInstall, EveryRowTakesOneHandler) {
  TestHost host;
  cv::Interp in(host);
  cv::InstallCoreLibraries(in);
  // The core's families claim distinct rows.
  EXPECT_EQ(in.refusedInstalls, 0);

  // A row the core filled keeps its handler.
  const cv::CommandHandler info = in.commands[static_cast<size_t>(Cmd::Info)];
  ASSERT_NE(info, nullptr);
  // A filled row refuses a new handler: the call returns false and the old handler stays.
  EXPECT_FALSE(cv::InstallCommand(in, Cmd::Info, OtherCommand));
  EXPECT_EQ(in.commands[static_cast<size_t>(Cmd::Info)], info);
  const cv::FunctionHandler len = in.functions[static_cast<size_t>(Fn::Len)];
  ASSERT_NE(len, nullptr);
  EXPECT_FALSE(cv::InstallFunction(in, Fn::Len, OtherFunction));
  EXPECT_EQ(in.functions[static_cast<size_t>(Fn::Len)], len);

  // An empty row takes a handler once.
  EXPECT_TRUE(cv::InstallCommand(in, Cmd::Beep, OtherCommand));
  EXPECT_FALSE(cv::InstallCommand(in, Cmd::Beep, OtherCommand));
  EXPECT_TRUE(cv::InstallFunction(in, Fn::Mci, OtherFunction));
  EXPECT_FALSE(cv::InstallFunction(in, Fn::Mci, OtherFunction));
  EXPECT_TRUE(cv::InstallListOperation(in, cv::ListOp::Copy, OtherListOperation));
  EXPECT_FALSE(cv::InstallListOperation(in, cv::ListOp::Copy, OtherListOperation));
  // Five refusals: Info, Len, and the second try at each of Beep, Mci and Copy.
  EXPECT_EQ(in.refusedInstalls, 5);

  // Installing the core again starts from empty rows.
  cv::InstallCoreLibraries(in);
  EXPECT_EQ(in.refusedInstalls, 0);
  // Beep, which this test filled, is empty again, so reinstalling drops handlers the core does not
  // install.
  EXPECT_EQ(in.commands[static_cast<size_t>(Cmd::Beep)], nullptr);
}

// A small keyword set built with the same packed-text scheme as the command and function tables.
enum class Word : uint8_t { None, Create, Change, Delete };
// The text "CREATECHANGEDELETE", with each word's 1-based start: 1, 7 and 13.
constexpr auto kWords = cv::MakeKeywords<Word>(
    "CREATECHANGEDELETE",
    {{1, Word::Create, "CREATE"}, {7, Word::Change, "CHANGE"}, {13, Word::Delete, "DELETE"}});

// Keywords are matched in any case and by first appearance. "Ch" passes over the C of CREATE at 1
// and is found at 7. "CREATECH" and "CHANGEDELETE" run on into the next word and are accepted.
// "ATE" is found inside CREATE, and "DELETES" runs past the end, so both give None. Through the
// interpreter, the empty word also sets MissingParameter.
TEST(KeywordTables, OneLookupForEveryTable) {
  struct Case {
    const char* word;
    Word want;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"CREATE", Word::Create, 0},
      {"create", Word::Create, 0},
      {"Ch", Word::Change, 0},
      {"CREATECH", Word::Create, 0},
      {"D", Word::Delete, 0},
      {"ATE", Word::None, 0},
      {"CHANGEDELETE", Word::Change, 0},
      {"DELETES", Word::None, 0},
      {"", Word::None, cv::Code(cv::RunError::MissingParameter)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    Script s;
    EXPECT_EQ(cv::LookupKeyword(s.in, c.word, kWords), c.want);
    EXPECT_EQ(s.in.errorCode, c.error);
    // Without an interpreter the empty word is simply no keyword.
    EXPECT_EQ(kWords.Find(c.word), c.want);
  }
}

}  // namespace
}  // namespace cvtest
