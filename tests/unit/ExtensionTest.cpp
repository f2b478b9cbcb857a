// Hand-over of unknown command words and function names to extension libraries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"

namespace cvtest {
namespace {

using namespace std::string_literals;

// Each case sets extArgCount and extBufferSize. The block holds the expected leading bytes, with
// each argument ended by a zero byte.
struct BlockCase {
  const char* line;
  int32_t argCount;
  int32_t bufferSize;
  std::string block;  // the arguments with their zero bytes
};

// Every case expects error 0, which also shows that @NOSUCH() beyond the count is never expanded.
// The last cases show that missing or empty arguments are passed as empty strings up to the count.
TEST(ExtensionCommand, ArgumentBlockLayoutAndCuts) {
  const std::vector<BlockCase> cases = {
      // Quotes removed, variables expanded, trailing blanks kept; the fourth argument
      // is beyond the count and is neither passed nor expanded.
      {"mylib a, %A ,\"c,d\",@NOSUCH()", 3, 64, "a\0v \0c,d\0"s},
      {"mylib a,b,@NOSUCH()", 2, 16, "a\0b\0"s},
      // At least one argument, even when no library asked for any.
      {"mylib one,@NOSUCH()", 0, 16, "one\0"s},
      // An argument that does not fit is cut so that its zero byte is the last byte.
      {"mylib abcdefgh,@NOSUCH()", 5, 6, "abcde\0"s},
      {"mylib ab,cd,@NOSUCH()", 3, 5, "ab\0c\0"s},
      // A block that is exactly full takes no further argument.
      {"mylib abc,@NOSUCH()", 5, 4, "abc\0"s},
      {"mylib ,,", 3, 8, "\0\0\0"s},
      {"mylib", 2, 8, "\0\0"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s({c.line});
    s.Var('A') = "v";
    FakeLibrary& lib = s.AddLibrary("MYLIB");
    s.in.extArgCount = c.argCount;
    s.in.extBufferSize = c.bufferSize;
    s.Run();
    EXPECT_EQ(s.in.errorCode, 0);
    ASSERT_EQ(lib.commandBlocks.size(), 1u);
    const std::string& block = lib.commandBlocks[0];
    ASSERT_GE(block.size(), c.block.size());
    EXPECT_EQ(block.substr(0, c.block.size()), c.block);
    // The block handed over is always exactly bufferSize bytes long, whatever the arguments fill.
    EXPECT_EQ(block.size(), static_cast<size_t>(c.bufferSize));
  }
}

// The command word must equal a library name in full, in any case, and the library registered
// first wins. INFO and GOTOIF are handled by the command table, where GOTOIF fails with error 12.
// An unknown word gives error 1 and stops the run, so %Z stays empty.
TEST(ExtensionCommand, NameMatchingInAnyCase) {
  struct Case {
    std::vector<std::string> libraries;
    const char* line;
    int called;  // index of the library that gets the call, -1 for none
    int32_t error;
  };
  const std::vector<Case> cases = {
      {{"MyLib"}, "MYLIB x", 0, 0},
      {{"MyLib"}, "mylib x", 0, 0},
      {{"MYLIB"}, "MyLiB", 0, 0},
      {{"OTHER", "MYLIB"}, "mylib x", 1, 0},
      {{"MYLIB", "mylib"}, "MYLIB x", 0, 0},
      {{"MYLIB"}, "MYLIBX x", -1, 1},
      {{"MYLIB"}, "MYLI x", -1, 1},
      // Words the command table takes never reach a library.
      {{"INFO"}, "INFO x", -1, 0},
      {{"GOTOIF"}, "GOTOIF x", -1, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s({c.line, "%Z = after"});
    std::vector<FakeLibrary*> libs;
    for (const auto& name : c.libraries) libs.push_back(&s.AddLibrary(name));
    s.in.extArgCount = 1;
    s.in.extBufferSize = 16;
    s.Run();
    EXPECT_EQ(s.in.errorCode, c.error);
    for (size_t i = 0; i < libs.size(); ++i) {
      EXPECT_EQ(libs[i]->commandBlocks.size(), static_cast<int>(i) == c.called ? 1u : 0u)
          << "library " << i;
    }
    EXPECT_EQ(s.Var('Z'), c.error == 0 ? "after" : "");
  }
}

// Status 0 sets OkFlag, and a negative status clears it. A positive status becomes the error code
// and leaves OkFlag true. A fault gives error 27 and keeps OkFlag as it was.
TEST(ExtensionCommand, StatusBecomesOkFlagOrError) {
  struct Case {
    int32_t status;
    bool fault;
    bool okBefore;
    int32_t error;
    bool okAfter;
  };
  const std::vector<Case> cases = {
      {0, false, false, 0, true},   {-1, false, true, 0, false}, {-100, false, true, 0, false},
      {12, false, false, 12, true}, {1, false, true, 1, true},   {0, true, false, 27, false},
      {0, true, true, 27, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << " fault " << c.fault);
    Script s({"mylib x", "%Z = after"});
    FakeLibrary& lib = s.AddLibrary("MYLIB");
    lib.status = c.status;
    lib.fault = c.fault;
    s.in.extArgCount = 1;
    s.in.extBufferSize = 8;
    s.in.okFlag = c.okBefore;
    s.Run();
    EXPECT_EQ(lib.commandBlocks.size(), 1u);
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(s.in.okFlag, c.okAfter);
    if (c.error != 0) {
      // The error is reported on the calling line, and the run stops there.
      EXPECT_EQ(s.in.lineNumber, 1);
      EXPECT_EQ(s.Var('Z'), "");
    } else {
      EXPECT_EQ(s.Var('Z'), "after");
    }
  }
}

// The result replaces the call from "@" up to the end of the arguments taken. Arguments beyond the
// count or the buffer stay in the line: with count 2, "<@MyLib(a,b,c)>" becomes "<resc)>". Status
// works as for commands. A fault still splices the result when it was written before the fault.
TEST(ExtensionFunction, ResultSplicedAndStatusApplied) {
  struct Case {
    const char* line;
    int32_t argCount;
    int32_t bufferSize;
    int32_t status;
    bool fault;
    bool resultBeforeFault;
    bool okBefore;
    std::string block;
    const char* value;
    int32_t error;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"@mylib(a,%A)", 2, 16, 0, false, false, false, "a\0v\0"s, "res", 0, true},
      {"<@MyLib(a,b,c)>", 2, 16, 0, false, false, false, "a\0b\0"s, "<resc)>", 0, true},
      {"@MYLIB(abcdefgh,X)", 5, 6, 0, false, false, false, "abcde\0"s, "resX)", 0, true},
      {"@MYLIB()", 0, 4, 0, false, false, false, "\0"s, "res", 0, true},
      {"@MYLIB(x)", 1, 4, -2, false, false, true, "x\0"s, "res", 0, false},
      {"@MYLIB(x)", 1, 4, 5, false, false, false, "x\0"s, "res", 5, true},
      {"@MYLIB(x)", 1, 4, 0, true, true, true, "x\0"s, "res", 27, true},
      {"@MYLIB(x)", 1, 4, 0, true, false, false, "x\0"s, "", 27, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    s.Var('A') = "v";
    FakeLibrary& lib = s.AddLibrary("MYLIB");
    lib.resultText = "res";
    lib.status = c.status;
    lib.fault = c.fault;
    lib.resultBeforeFault = c.resultBeforeFault;
    s.in.extArgCount = c.argCount;
    s.in.extBufferSize = c.bufferSize;
    s.in.okFlag = c.okBefore;
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(s.in.okFlag, c.ok);
    ASSERT_EQ(lib.functionBlocks.size(), 1u);
    EXPECT_EQ(lib.functionBlocks[0].substr(0, c.block.size()), c.block);
  }
}

// A built-in function is found before any library, and a library name must match in full. An
// unknown name gives error 7 and leaves the text after "(" in the line.
TEST(ExtensionFunction, BuiltInNamesAndUnknownNames) {
  struct Case {
    const char* library;
    const char* line;
    const char* value;
    int32_t error;
    bool called;
  };
  const std::vector<Case> cases = {
      {"LEN", "@LEN(abc)", "3", 0, false},     {"MYLIB", "@MYLI(x)", "x)", 7, false},
      {"MYLIB", "@MYLIBS(x)", "x)", 7, false}, {"mylib", "@MyLib(x)", "res", 0, true},
      {"FOO", "@foo(x)", "res", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s;
    FakeLibrary& lib = s.AddLibrary(c.library);
    lib.resultText = "res";
    s.in.extArgCount = 1;
    s.in.extBufferSize = 8;
    EXPECT_EQ(s.Param(c.line), c.value);
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(lib.functionBlocks.size(), c.called ? 1u : 0u);
  }
}

TEST(ExtensionLibraries, StartOfRunForgetsThem) {
  Script s({"mylib x"});
  s.AddLibrary("MYLIB");
  cv::InitInterpreter(s.in, "prog", 2);
  // Starting the run forgets every library added earlier, so the word is then an unknown command.
  EXPECT_TRUE(s.in.extensionLibraries.empty());
  s.Run();
  EXPECT_EQ(s.in.errorCode, cv::Code(cv::RunError::UnknownCommand));
}

}  // namespace
}  // namespace cvtest
