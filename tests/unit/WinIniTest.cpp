// INIFILE and @INIREAD on real INI files in a temporary directory: scripts run through
// the core with the Win32 handlers installed, and the files are checked with the
// system's own INI calls.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "WinScript.h"
#include "desktop/IniFiles.h"
#include "win/Handles.h"

namespace {

// What the system reads for a key, or "<none>" when there is no such key.
std::string ReadIni(const std::string& file, const std::string& section, const std::string& key) {
  // n counts the characters copied without the terminator, so a value longer than 511 characters
  // would come back cut.
  char buffer[512] = {};
  DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "<none>", buffer, sizeof buffer,
                                     file.c_str());
  return std::string(buffer, n);
}

class WinIni : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    // The test's name in the folder name keeps the folders apart even when the process id and the
    // tick count are the same for two tests.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::string(temp) + "CorvaneIni_" + std::to_string(GetCurrentProcessId()) + "_" +
          std::to_string(GetTickCount()) + "_" + info->name();
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    file = dir + "\\settings.ini";
    other = dir + "\\other.ini";
  }
  void TearDown() override {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flushes the cache
    DeleteFileA(file.c_str());
    DeleteFileA(other.c_str());
    RemoveDirectoryA(dir.c_str());
  }

  // The script's INI file is the test's own file, not the default one.
  std::unique_ptr<cvtest::Script> Run(std::vector<std::string> lines) {
    return cvtest::RunDesktopScript(std::move(lines),
                                    [&](cvtest::Script& s) { s.in.iniFileName = file; });
  }

  std::string dir;
  std::string file;
  std::string other;
};

TEST_F(WinIni, StartValuesOfTheTestScript) {
  // The program path is "c:\dir\script.two.exe" and the prefix is "Program\script", so only the
  // part of the file name before its first "." is kept.
  cvtest::Script s({""}, "\"prog\" \"c:\\dir\\script.two.exe\"", 1);
  EXPECT_EQ(s.in.iniSectionPrefix, "Program\\script");
  EXPECT_TRUE(s.in.iniPrefixActive);
}

// With the prefix on, an empty section becomes "Default" and every section is put under the
// prefix. The plain sections stay absent.
TEST_F(WinIni, WriteWithThePrefixActive) {
  auto s = Run({"INIFILE WRITE,,Colour,red", "INIFILE WRITE,Window,Left,10"});
  EXPECT_EQ(s->in.errorCode, 0);
  const std::string prefix = s->in.iniSectionPrefix;
  ASSERT_FALSE(prefix.empty());
  EXPECT_EQ(ReadIni(file, prefix + "\\Default", "Colour"), "red");
  EXPECT_EQ(ReadIni(file, prefix + "\\Window", "Left"), "10");
  EXPECT_EQ(ReadIni(file, "Default", "Colour"), "<none>");
  EXPECT_EQ(ReadIni(file, "Window", "Left"), "<none>");
}

// After OPEN, sections are written without the prefix. The test's own file is never created.
TEST_F(WinIni, OpenSwitchesTheFileAndEndsThePrefix) {
  auto s =
      Run({"INIFILE OPEN," + other, "INIFILE WRITE,,Colour,blue", "INIFILE WRITE,Window,Left,20"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->in.iniFileName, other);
  EXPECT_FALSE(s->in.iniPrefixActive);
  EXPECT_EQ(ReadIni(other, "Default", "Colour"), "blue");
  EXPECT_EQ(ReadIni(other, "Window", "Left"), "20");
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WinIni, EmptyValueKeepsTheKey) {
  WritePrivateProfileStringA("Default", "Key", "old", file.c_str());
  auto s = Run({"INIFILE OPEN," + file, "INIFILE WRITE,Default,Key,"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(ReadIni(file, "Default", "Key"), "");
}

TEST_F(WinIni, ErrorsWriteNothing) {
  struct Case {
    std::string line;
    int32_t error;
  };
  // A missing parameter gives 2, and READ or an unknown word gives 14. After each case the prefix
  // and the file name must be unchanged, and after the loop the file must still not exist.
  const Case cases[] = {
      {"INIFILE WRITE,Sec,,value", 2},
      {"INIFILE OPEN", 2},
      {"INIFILE", 2},
      {"INIFILE READ,Sec,Key,value", 14},
      {"INIFILE E,Sec,Key,value", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = Run({c.line});
    EXPECT_EQ(s->in.errorCode, c.error);
    EXPECT_TRUE(s->in.iniPrefixActive);
    EXPECT_EQ(s->in.iniFileName, file);
  }
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WinIni, IniReadWithThePrefix) {
  // The empty script is run only to learn the prefix a run computes, so the values below are
  // written under the same sections the script will read.
  auto probe = Run({""});
  const std::string prefix = probe->in.iniSectionPrefix;
  WritePrivateProfileStringA((prefix + "\\Default").c_str(), "Colour", "red", file.c_str());
  WritePrivateProfileStringA((prefix + "\\Window").c_str(), "Left", "10", file.c_str());
  WritePrivateProfileStringA("Default", "Colour", "plain", file.c_str());
  // A reads the prefixed Default ("red"), not the plain one ("plain"). C falls back to its default
  // because the key is missing. D's default is empty, so it gives "".
  auto s = Run({"%A = @INIREAD(,Colour,none)", "%B = @INIREAD(Window,Left,none)",
                "%C = @INIREAD(Window,Top,5)", "%D = @INIREAD(Nothing,Left,)"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "red");
  EXPECT_EQ(s->Var('B'), "10");
  EXPECT_EQ(s->Var('C'), "5");
  EXPECT_EQ(s->Var('D'), "");
}

TEST_F(WinIni, IniReadAfterOpenUsesThePlainSection) {
  WritePrivateProfileStringA("Default", "Colour", "plain", file.c_str());
  WritePrivateProfileStringA("Other", "Colour", "other", file.c_str());
  // B asks for "other" and "colour" in lower case and still finds "Other" and "Colour".
  auto s = Run({"INIFILE OPEN," + file, "%A = @INIREAD(,Colour,none)",
                "%B = @INIREAD(other,colour,none)", "%C = @INIREAD(Default,Missing,dflt)"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "plain");
  EXPECT_EQ(s->Var('B'), "other");
  EXPECT_EQ(s->Var('C'), "dflt");
}

TEST_F(WinIni, IniReadOfAMissingFileGivesTheDefault) {
  auto s = Run({"INIFILE OPEN," + dir + "\\missing.ini", "%A = @INIREAD(Default,Key,fallback)"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "fallback");
}

TEST_F(WinIni, IniReadWithoutKeyIsError11) {
  // The missing key stops the run, so %B is never set. With ERRORTRAP the run goes on at Trap with
  // the error code back at 0, and @ERROR(E) gives 11.
  auto s = Run({"%A = @INIREAD(Default,,dflt)", "%B = reached"});
  EXPECT_EQ(s->in.errorCode, cv::Code(cv::RunError::MissingArgument));
  EXPECT_EQ(s->Var('B'), "");
  auto trapped = Run({"OPTION ERRORTRAP,Trap", "%A = @INIREAD(Default,,dflt)", "STOP", ":Trap",
                      "%B = @ERROR(E)", "STOP"});
  EXPECT_EQ(trapped->in.errorCode, 0);
  EXPECT_EQ(trapped->Var('B'), "11");
}

TEST_F(WinIni, ValuesAreCutAt255Characters) {
  // The value stored is 300 characters long, and the script gets only its first 255.
  const std::string longValue(300, 'v');
  WritePrivateProfileStringA("Default", "Long", longValue.c_str(), file.c_str());
  auto s = Run({"INIFILE OPEN," + file, "%A = @INIREAD(,Long,)"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), std::string(255, 'v'));
}

TEST_F(WinIni, WriteThenReadBackInOneScript) {
  // A is read back in the same run it was written in. After OPEN, the write goes to the other file
  // under the plain "Box" section, which ReadIni confirms.
  auto s = Run({"INIFILE WRITE,Box,Text,Hello there", "%A = @INIREAD(Box,Text,)",
                "INIFILE OPEN," + other, "INIFILE WRITE,Box,Text,Second",
                "%B = @INIREAD(Box,Text,)", "%C = @INIREAD(Box,Missing,dflt)"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "Hello there");
  EXPECT_EQ(s->Var('B'), "Second");
  EXPECT_EQ(s->Var('C'), "dflt");
  EXPECT_EQ(ReadIni(other, "Box", "Text"), "Second");
}

// The whole file as bytes ("" when there is none).
std::string FileBytes(const std::string& name) {
  // Reads in 4096-byte chunks until fread gives 0. A file that cannot be opened gives "".
  std::string bytes;
  if (FILE* f = std::fopen(name.c_str(), "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
  }
  return bytes;
}

TEST_F(WinIni, WritesThatWouldChangeTheStructureWriteNothing) {
  using namespace std::string_literals;
  struct Case {
    std::string section;
    std::string key;
    std::string value;
  };
  // Each case has a line break or NUL somewhere, a key with "=" or beginning with "[" or ";"
  // (spaces first too), a section with "]" or a line break, or a value of 32767 or 40000
  // characters. Every one must leave the file byte for byte the same, with no error code but the
  // OK flag off.
  const Case cases[] = {
      {"Sec", "Key", "a\r\n[Evil]\r\nkey=value"},
      {"Sec", "Key", "a\nb"},
      {"Sec", "Key", "a\rb"},
      {"Sec", "Key", "a\0b"s},
      {"Sec", "Key=x", "value"},
      {"Sec", "[Evil", "value"},
      {"Sec", "  [Evil", "value"},
      {"Sec", ";note", "value"},
      {"Sec", "K\0ey"s, "value"},
      {"Sec", "Key\r\n[Evil]", "value"},
      {"Se]c", "Key", "value"},
      {"Sec\r\nx=y", "Key", "value"},
      {"Sec", "Key", std::string(32767, 'v')},
      {"Sec", "Key", std::string(40000, 'v')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "[" << c.section << "] " << c.key << " = " << c.value.substr(0, 40));
    // The file is reset to the single key "old" and flushed, so that before holds what is on disk
    // and not what is cached.
    WritePrivateProfileStringA("Sec", "Key", "old", file.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    const std::string before = FileBytes(file);
    ASSERT_FALSE(before.empty());
    auto s =
        Run({"INIFILE OPEN," + file, "INIFILE WRITE," + c.section + "," + c.key + "," + c.value});
    // The flush puts any write the run made on disk before the bytes are compared.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    EXPECT_EQ(s->in.errorCode, 0);
    EXPECT_FALSE(s->in.okFlag);
    EXPECT_EQ(FileBytes(file), before);
  }
}

TEST_F(WinIni, PlainWritesSetOkFlag) {
  // The longest value that is written whole, after a refused write.
  const std::string longest(32766, 'v');
  // A refused write leaves @OK() empty. A 32766-character value, one less than the refused 32767,
  // sets it to "1". So does a write with "[" in the section, "]" in the key and "=", ";", "[" and
  // "]" in the value, made right after another refused one.
  auto s = Run({"INIFILE OPEN," + file, "INIFILE WRITE,Sec,Key=,x", "%A = @OK()",
                "INIFILE WRITE,Sec,Long," + longest, "%B = @OK()", "INIFILE WRITE,Sec,Key=,x",
                "INIFILE WRITE,Se[c,Key],a=b;c[d]", "%C = @OK()"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "");
  EXPECT_EQ(s->Var('B'), "1");
  EXPECT_EQ(s->Var('C'), "1");
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  // The whole 32766-character value is found on one line ending in CRLF, so it was not cut.
  EXPECT_NE(FileBytes(file).find("Long=" + longest + "\r\n"), std::string::npos);
  EXPECT_EQ(ReadIni(file, "Se[c", "Key]"), "a=b;c[d]");
}

}  // namespace

#endif  // _WIN32
