// OPTION and the start values that InitInterpreter puts in place.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

// Expected settings after a run. Each default is the start value that InitInterpreter sets (see
// StartValues), except decimal, which CheckOptions presets so that any change by DECIMALSEP shows.
struct Settings {
  bool shortNames = false;
  int32_t sleep = 50;
  char fieldSep = '|';
  int32_t regBuf = 256;
  int32_t skDelay = 10;
  std::string trap;
  int32_t scale = 0;
  char decimal = '#';  // the run starts with this one; only DECIMALSEP changes it
  // The priority values that reached the host, in order. Empty means no OPTION PRIORITY asked the
  // host for anything.
  std::vector<int32_t> priorities;
};

using Change = void (*)(Settings&);

// One script, the error code it must end with (0 for none), and how the expected settings differ
// from the start values. A null change means every setting must stay at its start value.
struct OptionCase {
  std::vector<std::string> lines;
  int32_t error;
  Change change;  // how the expected settings differ from the start values
};

// Every setting is compared for every case, not only the one the option names, so an option that
// also changes another setting fails the case.
void CheckOptions(const std::vector<OptionCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    Script s(c.lines);
    // InitInterpreter leaves decimalSeparator alone, so this preset survives the run and a
    // DECIMALSEP case is seen as a change away from '#'.
    s.in.decimalSeparator = '#';
    s.Run();
    EXPECT_EQ(s.in.errorCode, c.error);
    // Each failing case has its OPTION on the last line, so the run must have stopped there. With
    // one line, lineNumber must be 1.
    if (c.error != 0) {
      EXPECT_EQ(s.in.lineNumber, static_cast<int32_t>(c.lines.size()));
    }
    Settings e;
    if (c.change) c.change(e);
    EXPECT_EQ(s.in.shortFileNames, e.shortNames);
    EXPECT_EQ(s.in.sleepTime, e.sleep);
    EXPECT_EQ(s.in.fieldSeparator, e.fieldSep);
    EXPECT_EQ(s.in.regBufferSize, e.regBuf);
    EXPECT_EQ(s.in.sendKeysDelay, e.skDelay);
    EXPECT_EQ(s.in.errorTrapLabel, e.trap);
    EXPECT_EQ(s.in.scaleBase, e.scale);
    EXPECT_EQ(s.in.decimalSeparator, e.decimal);
    EXPECT_EQ(s.host.priorityClasses, e.priorities);
  }
}

// Values are read as parameters. FIELDSEP keeps only the first character with the quotes removed.
// ERRORTRAP drops leading blanks, keeps trailing ones and stops at the comma. SLEEPTIME accepts
// the $ hexadecimal form, so $10 gives 16. SHORTER is not SHORT, so the names stay long.
TEST(Option, EveryNameOfTheTable) {
  CheckOptions({
      {{"OPTION FILENAME,SHORT"}, 0, [](Settings& e) { e.shortNames = true; }},
      {{"option filename,short"}, 0, [](Settings& e) { e.shortNames = true; }},
      {{"OPTION FILENAME,SHORT", "OPTION FILENAME,long"}, 0, nullptr},
      {{"OPTION FILENAME,SHORTER"}, 0, nullptr},
      {{"OPTION SLEEPTIME,200"}, 0, [](Settings& e) { e.sleep = 200; }},
      {{"OPTION SLEEPTIME,$10"}, 0, [](Settings& e) { e.sleep = 16; }},
      {{"OPTION FIELDSEP,;"}, 0, [](Settings& e) { e.fieldSep = ';'; }},
      {{"OPTION FIELDSEP,abc"}, 0, [](Settings& e) { e.fieldSep = 'a'; }},
      {{"OPTION FIELDSEP,\",\""}, 0, [](Settings& e) { e.fieldSep = ','; }},
      {{"OPTION REGBUF,1024"}, 0, [](Settings& e) { e.regBuf = 1024; }},
      {{"OPTION SKDELAY,5"}, 0, [](Settings& e) { e.skDelay = 5; }},
      {{"OPTION ERRORTRAP,lbl"}, 0, [](Settings& e) { e.trap = "lbl"; }},
      {{"OPTION ERRORTRAP, my label ,x"}, 0, [](Settings& e) { e.trap = "my label "; }},
      {{"OPTION SCALE,120"}, 0, [](Settings& e) { e.scale = 120; }},
      {{"OPTION DECIMALSEP,\",\""}, 0, [](Settings& e) { e.decimal = ','; }},
      {{"OPTION DECIMALSEP,;x"}, 0, [](Settings& e) { e.decimal = ';'; }},
      {{"OPTION PRIORITY,HIGH"}, 0, [](Settings& e) { e.priorities = {128}; }},
      {{"OPTION PRIORITY,realtime"}, 0, [](Settings& e) { e.priorities = {256}; }},
      {{"OPTION PRIORITY,IDLE"}, 0, [](Settings& e) { e.priorities = {64}; }},
  });
}

// A missing or empty value restores the option's default. For most options that is the start
// value, so no change is expected. An unknown PRIORITY word acts like no word.
TEST(Option, EmptyValuesGiveTheDefaults) {
  CheckOptions({
      {{"OPTION FILENAME,SHORT", "OPTION FILENAME"}, 0, nullptr},
      {{"OPTION SLEEPTIME,200", "OPTION SLEEPTIME"}, 0, nullptr},
      {{"OPTION FIELDSEP,;", "OPTION FIELDSEP"}, 0, nullptr},
      {{"OPTION REGBUF,1", "OPTION REGBUF,"}, 0, nullptr},
      {{"OPTION SKDELAY,1", "OPTION SKDELAY"}, 0, nullptr},
      {{"OPTION ERRORTRAP,lbl", "OPTION ERRORTRAP"}, 0, nullptr},
      // SCALE's default is 96, not the start value 0.
      {{"OPTION SCALE"}, 0, [](Settings& e) { e.scale = 96; }},
      // DECIMALSEP's default is ".", whatever the run started with.
      {{"OPTION DECIMALSEP"}, 0, [](Settings& e) { e.decimal = '.'; }},
      {{"OPTION PRIORITY"}, 0, [](Settings& e) { e.priorities = {32}; }},
      {{"OPTION PRIORITY,bogus"}, 0, [](Settings& e) { e.priorities = {32}; }},
  });
}

// As these cases show, a name may be any start of an option's name and may run on into the next
// table entry: SLEEPTIMEFIELD still means SLEEPTIME. A name that only occurs inside another (LEEP,
// E, D), or that runs past the table (SLEEPTIMES), gives 14. A missing name gives 2, and an error
// raised while the name is read (7 from the unknown call) is kept.
TEST(Option, ShortenedAndUnknownNames) {
  CheckOptions({
      {{"OPTION SLEEP,300"}, 0, [](Settings& e) { e.sleep = 300; }},
      {{"OPTION S,7"}, 0, [](Settings& e) { e.sleep = 7; }},
      {{"OPTION SLEEPTIMEFIELD,5"}, 0, [](Settings& e) { e.sleep = 5; }},
      {{"OPTION FI,SHORT"}, 0, [](Settings& e) { e.shortNames = true; }},
      {{"OPTION FIE,;"}, 0, [](Settings& e) { e.fieldSep = ';'; }},
      {{"OPTION dec,\",\""}, 0, [](Settings& e) { e.decimal = ','; }},
      {{"OPTION ERR,x"}, 0, [](Settings& e) { e.trap = "x"; }},
      {{"OPTION SC"}, 0, [](Settings& e) { e.scale = 96; }},
      // Priority words are shortened the same way: TIME and I occur only inside others.
      {{"OPTION PRIORITY,REAL"}, 0, [](Settings& e) { e.priorities = {256}; }},
      {{"OPTION PRIORITY,H"}, 0, [](Settings& e) { e.priorities = {128}; }},
      {{"OPTION PRIORITY,TIME"}, 0, [](Settings& e) { e.priorities = {32}; }},
      {{"OPTION PRIORITY,I"}, 0, [](Settings& e) { e.priorities = {32}; }},
      {{"OPTION BOGUS,1"}, 14, nullptr},
      {{"OPTION LEEP,5"}, 14, nullptr},
      {{"OPTION E,5"}, 14, nullptr},
      {{"OPTION D,5"}, 14, nullptr},
      {{"OPTION SLEEPTIMES,5"}, 14, nullptr},
      {{"OPTION"}, 2, nullptr},
      {{"OPTION ,5"}, 2, nullptr},
      // An error already set stands: the unknown-name error does not replace it.
      {{"OPTION @NOSUCH()X,1"}, 7, nullptr},
  });
}

// Quotes group blanks only when a field begins with one. A closing quote is removed and the field
// runs on to the next blank, so "a b"c gives a bc. A quote inside a field stays literal, an
// unclosed quote runs to the end of the line, and fields past the ninth argument are dropped.
TEST(InitInterpreter, CommandLineFieldsBecomeArguments) {
  struct Case {
    const char* commandLine;
    int firstField;
    std::vector<std::string> args;  // %1.. (the rest empty)
  };
  const std::vector<Case> cases = {
      {"prog.exe a \"b c\" d", 2, {"a", "b c", "d"}},
      {"\"C:\\run\\CVRUN.EXE\" \"D:\\s\\my.exe\" x \"y z\"", 1, {"x", "y z"}},
      {"\"C:\\run\\CVRUN.EXE\" \"D:\\s\\my.exe\"", 1, {}},
      {"prog 1 2 3 4 5 6 7 8 9 10 11", 2, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"prog", 2, {}},
      {"prog    a    b   ", 2, {"a", "b"}},
      {"prog \"\" b", 2, {"", "b"}},
      {"prog a\"b c\"d e", 2, {"a\"b", "c\"d", "e"}},
      {"prog \"a b\"c d", 2, {"a bc", "d"}},
      {"prog \"open", 2, {"open"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    Script s;
    // Every variable is made stale first, so the checks show that InitInterpreter clears %1..%9
    // and the letter variables rather than finding them empty.
    for (auto& v : s.in.variables) v = "stale";
    cv::InitInterpreter(s.in, c.commandLine, c.firstField);
    for (size_t i = 1; i <= 9; ++i) {
      SCOPED_TRACE(testing::Message() << "%" << i);
      EXPECT_EQ(s.in.variables[i], i <= c.args.size() ? c.args[i - 1] : "");
    }
    EXPECT_EQ(s.Var('A'), "");
    EXPECT_EQ(s.Var('Z'), "");
  }
}

// Every field is first set away from its start value, so each expectation proves a reset by
// InitInterpreter. The title is taken from the host.
TEST(InitInterpreter, StartValues) {
  Script s;
  s.host.title = "Hosted";
  s.in.okFlag = false;
  s.in.lineNumber = 5;
  s.in.repeatDepth = 3;
  s.in.gosubDepth = 2;
  s.in.stayOnTop = true;
  s.in.pendingEvent = "OLD";
  s.in.errorTrapLabel = "trap";
  s.in.shortFileNames = true;
  s.in.regBufferSize = 1;
  s.in.sleepTime = 1;
  s.in.fieldSeparator = ';';
  s.in.sendKeysDelay = 1;
  s.in.scaleBase = 7;
  s.in.iniPrefixActive = false;
  // A live resource before the call must be released: afterwards ComInitialized reports false.
  s.in.com = std::make_unique<cv::RunResource>();
  s.in.decimalSeparator = ',';
  s.in.retCode = 42;
  cv::InitInterpreter(s.in, "prog", 2);
  EXPECT_TRUE(s.in.okFlag);
  EXPECT_EQ(s.in.lineNumber, 0);
  EXPECT_EQ(s.in.repeatDepth, 0);
  EXPECT_EQ(s.in.gosubDepth, 0);
  EXPECT_FALSE(s.in.stayOnTop);
  EXPECT_EQ(s.in.pendingEvent, "");
  EXPECT_EQ(s.in.errorTrapLabel, "");
  EXPECT_EQ(s.in.scriptTitle, "Hosted");
  EXPECT_FALSE(s.in.shortFileNames);
  EXPECT_EQ(s.in.regBufferSize, 256);
  EXPECT_EQ(s.in.sleepTime, 50);
  EXPECT_EQ(s.in.fieldSeparator, '|');
  EXPECT_EQ(s.in.sendKeysDelay, 10);
  EXPECT_EQ(s.in.scaleBase, 0);
  EXPECT_TRUE(s.in.iniPrefixActive);
  EXPECT_FALSE(s.in.ComInitialized());
  // Not start values of a run.
  EXPECT_EQ(s.in.decimalSeparator, ',');
  EXPECT_EQ(s.in.retCode, 42);
}

// A CV16.INI that the host reports as existing is used at the path the host gives, even when a
// script directory is set. Otherwise the name is appended to scriptDirectory, which already ends
// in a backslash, or stands alone when the directory is empty.
TEST(InitInterpreter, IniFileName) {
  struct Case {
    std::map<std::string, std::string> existing;
    const char* scriptDirectory;
    const char* iniFile;
  };
  const std::vector<Case> cases = {
      {{}, "", "CV16.INI"},
      {{}, "C:\\s\\", "C:\\s\\CV16.INI"},
      {{{"CV16.INI", "/cwd/CV16.INI"}}, "C:\\s\\", "/cwd/CV16.INI"},
      {{{"CV16.INI", "E:\\work\\CV16.INI"}}, "", "E:\\work\\CV16.INI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iniFile);
    Script s;
    s.host.existingFiles = c.existing;
    s.in.scriptDirectory = c.scriptDirectory;
    cv::InitInterpreter(s.in, "prog", 2);
    EXPECT_EQ(s.in.iniFileName, c.iniFile);
  }
}

// The prefix is "Program\" plus the file name after the last backslash, cut at its first dot. For
// example my.script.exe gives my, and a dot in a directory does not count. A name with no dot, or
// one that starts with a dot, adds nothing.
TEST(InitInterpreter, IniSectionPrefix) {
  struct Case {
    const char* commandLine;
    int firstField;
    const char* prefix;
  };
  const std::vector<Case> cases = {
      {"\"C:\\run\\CVRUN.EXE\" \"D:\\x\\my.script.exe\" a.b", 1, "Program\\my"},
      {"\"C:\\run\\CVRUN.EXE\" D:\\x.y\\tool.exe", 1, "Program\\tool"},
      {"prog \"c:\\my dir\\My Script.exe\"", 2, "Program\\My Script"},
      {"prog.exe data.txt more.txt", 2, "Program\\data"},
      {"prog abc", 2, "Program\\"},
      {"prog c:\\a.b\\name", 2, "Program\\"},
      {"prog", 2, "Program\\"},
      {"prog .hidden", 2, "Program\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    Script s;
    // The stale value lets the empty-prefix cases prove that the prefix is reset, not just left
    // empty.
    s.in.iniSectionPrefix = "stale";
    cv::InitInterpreter(s.in, c.commandLine, c.firstField);
    EXPECT_EQ(s.in.iniSectionPrefix, c.prefix);
  }
}

}  // namespace
}  // namespace cvtest
