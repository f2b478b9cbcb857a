// The program start's text rules: the script executable, the names derived from it, the
// fields %1..%9 beside it and the about line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestHost.h"
#include "host/ScriptStart.h"

namespace {

using namespace cv::host;

// The file name is what follows the last backslash, slash or drive colon. The directory part keeps
// that separator, so C:app.exe splits into C: and app.exe.
TEST(ScriptStart, FileAndDirectoryParts) {
  struct Case {
    const char* path;
    const char* file;
    const char* directory;
  };
  const Case cases[] = {
      {"C:\\dir\\app.exe", "app.exe", "C:\\dir\\"},
      {"app.exe", "app.exe", ""},
      {"C:app.exe", "app.exe", "C:"},
      {"dir/sub/x.exe", "x.exe", "dir/sub/"},
      {"C:\\dir\\", "", "C:\\dir\\"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNamePart(c.path), c.file);
    EXPECT_EQ(DirectoryPart(c.path), c.directory);
  }
}

TEST(ScriptStart, UserScriptKey) {
  struct Case {
    const char* path;
    const char* key;
  };
  const Case cases[] = {
      {"C:\\scripts\\Demo.exe", "UserScripts\\Demo"},
      {"C:\\scripts\\My.Script.exe", "UserScripts\\My"},
      {"Demo.EXE", "UserScripts\\Demo"},
      {"C:\\dir.d\\noext", ""},
      {".exe", "UserScripts\\"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(UserScriptKeyFor(c.path), c.key);
  }
}

// The path must end in .exe in any case, checked after the last separator. A trailing space or dot
// fails, and .exe alone passes.
TEST(ScriptStart, ExeExtension) {
  struct Case {
    const char* path;
    bool exe;
  };
  const Case cases[] = {
      {"a.exe", true}, {"A.EXE", true},         {"C:\\x\\a.Exe", true}, {"a.exe.txt", false},
      {"a", false},    {"C:\\x.exe\\b", false}, {"a.exe ", false},      {"a.ex", false},
      {"", false},     {"a.b.exe", true},       {".exe", true},         {"a.exe.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(HasExeExtension(c.path), c.exe);
  }
}

// The script executable read from the command line is the field that the start of the run
// skips before %1 wherever quotes enclose whole arguments.  (A quote that opens inside an
// argument joins it with the next only for the script executable: %1..%9 keep PARSE's rule.)
TEST(ScriptStart, FieldsAgreeWithTheStartOfTheRun) {
  // When Script's last argument is 1, the runtime's script argument is skipped, so %1 equals
  // CommandLineArgument 2. When it is 2, %1 equals argument 1. Quoted arguments, empty quotes and
  // extra spaces must all agree.
  const char* lines[] = {
      "prog script.exe a b",
      "\"C:\\Program Files\\CVRUN.EXE\" \"C:\\My Scripts\\x.exe\" \"one two\" three",
      "  prog   \"a b\"   \"c d\"  e",
      "prog \"\" \"\" x",
      "prog x",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    cvtest::Script plain({""}, line, 1);
    EXPECT_EQ(plain.Var('1'), cv::CommandLineArgument(line, 2));
    EXPECT_EQ(plain.Var('2'), cv::CommandLineArgument(line, 3));
    cvtest::Script compiled({""}, line, 2);
    EXPECT_EQ(compiled.Var('1'), cv::CommandLineArgument(line, 1));
    EXPECT_EQ(compiled.Var('2'), cv::CommandLineArgument(line, 2));
  }
}

// Only a module named exactly CVRUN.EXE, in any case, takes the script from the command line with
// first field 1, and gives empty text if none follows. Any other module, including MYCVRUN.EXE or
// one in a directory named CVRUN.EXE, is itself the script, with first field 2.
TEST(ScriptStart, PlainRuntimeOrCompiledScript) {
  struct Case {
    const char* module;
    const char* commandLine;
    const char* script;
    int firstField;
  };
  const Case cases[] = {
      {"C:\\bin\\CVRUN.EXE", "\"C:\\bin\\CVRUN.EXE\" demo.exe x", "demo.exe", 1},
      {"C:\\bin\\cvrun.exe", "cvrun \"C:\\a b\\demo.exe\"", "C:\\a b\\demo.exe", 1},
      {"C:\\bin\\CVRUN.EXE", "C:\\bin\\CVRUN.EXE", "", 1},
      {"C:\\bin\\demo.exe", "demo.exe a b", "C:\\bin\\demo.exe", 2},
      {"C:\\bin\\MYCVRUN.EXE", "x y", "C:\\bin\\MYCVRUN.EXE", 2},
      {"C:\\CVRUN.EXE\\demo.exe", "demo.exe", "C:\\CVRUN.EXE\\demo.exe", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    ScriptChoice choice = ChooseScriptFile(c.module, c.commandLine);
    EXPECT_EQ(choice.scriptFileName, c.script);
    EXPECT_EQ(choice.firstField, c.firstField);
  }
}

// The about line stops the script after one box of style 64, the information icon. Its text is
// three lines joined by carriage returns, with no unexpanded @ left and no trailing return.
TEST(ScriptStart, AboutLineShowsTheProductInOneInformationBox) {
  cvtest::Script s({AboutLine()});
  s.Run();
  EXPECT_EQ(s.in.errorCode, 0);
  EXPECT_TRUE(s.in.stopFlag);
  ASSERT_EQ(s.host.boxes.size(), 1u);
  const cvtest::BoxRecord& box = s.host.boxes[0];
  EXPECT_EQ(box.caption, "Corvane");
  EXPECT_EQ(box.style, 64);
  const std::string first = "Corvane 2.22 / 32-bit Runtime\r";
  EXPECT_EQ(box.text.substr(0, first.size()), first);
  // The maker's notice: two more lines, all expanded.
  EXPECT_EQ(std::count(box.text.begin(), box.text.end(), '\r'), 2);
  EXPECT_EQ(box.text.find('@'), std::string::npos);
  EXPECT_NE(box.text.back(), '\r');
}

// The line number is right-aligned in four columns, so 2 gets three leading spaces.
TEST(ScriptStart, UnavailableReport) {
  EXPECT_EQ(UnavailableText("DIALOG", 2), "DIALOG is not available in this runtime\rat line   2");
  EXPECT_EQ(UnavailableText("LINK CREATE", 1234),
            "LINK CREATE is not available in this runtime\rat line 1234");
}

}  // namespace
