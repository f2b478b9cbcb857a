// The program's arguments in a raw command line: one splitting, the system's, for the
// script executable of the plain runtime and for the name behind the INI section prefix.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "host/ScriptStart.h"
#include "interp/CommandLine.h"

namespace {

TEST(CommandLine, Arguments) {
  struct Case {
    const char* line;
    int index;
    const char* want;
  };
  const Case cases[] = {
      {"prog script.exe a", 0, "prog"},
      {"prog script.exe a", 1, "script.exe"},
      {"prog script.exe a", 2, "a"},
      {"prog script.exe a", 3, ""},
      {"\"C:\\Program Files\\CVRUN.EXE\" \"C:\\My Scripts\\x.exe\" 1", 0,
       "C:\\Program Files\\CVRUN.EXE"},
      {"\"C:\\Program Files\\CVRUN.EXE\" \"C:\\My Scripts\\x.exe\" 1", 1, "C:\\My Scripts\\x.exe"},
      {"   prog    x   ", 1, "x"},
      // Quotes switch quoting on and off anywhere in an argument and are removed.
      {"prog a\"b c\"d.exe x", 1, "ab cd.exe"},
      {"prog a\"b c\"d.exe x", 2, "x"},
      {"prog \"a b\"c d", 1, "a bc"},
      {"prog C:\\\"My Scripts\"\\x.exe", 1, "C:\\My Scripts\\x.exe"},
      {"prog \"unterminated field", 1, "unterminated field"},
      {"prog \"\" x", 1, ""},
      {"prog \"\" x", 2, "x"},
      {"prog \"a\"\"b\" c", 1, "ab"},
      // Tabs separate as blanks do; backslashes are ordinary characters, before a quote too.
      {"prog\tone\t two", 1, "one"},
      {"prog\tone\t two", 2, "two"},
      {"prog \"C:\\Scripts\\\" x", 1, "C:\\Scripts\\"},
      {"prog \"C:\\Scripts\\\" x", 2, "x"},
      {"prog a\\\\\"b c\"", 1, "a\\\\b c"},
      {"prog", 1, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line << " #" << c.index);
    EXPECT_EQ(cv::CommandLineArgument(c.line, c.index), c.want);
  }
}

// Under the plain runtime the first argument is the script executable, and the INI section
// prefix is "Program\" and that argument's file name before its first ".": both must read
// the same argument from the line.
TEST(CommandLine, ScriptAndIniSectionFromTheSameArgument) {
  struct Case {
    const char* line;
    const char* script;
    const char* prefix;
  };
  const Case cases[] = {
      {"CVRUN.EXE a\"b c\"d.exe x", "ab cd.exe", "Program\\ab cd"},
      {"CVRUN.EXE \"C:\\My Scripts\\x.y.exe\" 1", "C:\\My Scripts\\x.y.exe", "Program\\x"},
      {"CVRUN.EXE C:\\\"a b\"\\s.exe", "C:\\a b\\s.exe", "Program\\s"},
      {"CVRUN.EXE\tt.exe", "t.exe", "Program\\t"},
      {"CVRUN.EXE \"name with no end.exe", "name with no end.exe", "Program\\name with no end"},
      {"CVRUN.EXE \"C:\\Scripts\\\" x", "C:\\Scripts\\", "Program\\"},
      {"CVRUN.EXE", "", "Program\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    cv::host::ScriptChoice choice = cv::host::ChooseScriptFile("C:\\bin\\CVRUN.EXE", c.line);
    EXPECT_EQ(choice.scriptFileName, c.script);
    cvtest::Script s({""}, c.line, choice.firstField);
    EXPECT_EQ(s.in.iniSectionPrefix, c.prefix);
  }
}

}  // namespace
