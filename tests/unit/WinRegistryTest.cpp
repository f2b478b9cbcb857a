// REGISTRY and @REGREAD on the real registry: scripts run through the core with the
// Win32 handlers installed, and the registry is checked with the Win32 calls.  Every
// test works under a key of its own, HKCU\Software\CorvaneTest\<unique>, deleted at the
// end.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WinScript.h"
#include "desktop/Registry.h"
#include "win/Handles.h"

namespace {

using cv::win::UniqueHkey;

// exists is set only when both queries succeed. On failure, type and data may hold partial results
// and should not be read.
struct StoredValue {
  bool exists = false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Reads in two steps: the first query, with no buffer, returns the size; the second fills the
// buffer. The data is resized again to the length the second query reports.
StoredValue ReadStored(HKEY root, const std::string& key, const std::string& name) {
  StoredValue v;
  HKEY raw = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return v;
  UniqueHkey k(raw);
  DWORD size = 0;
  if (RegQueryValueExA(k.get(), name.c_str(), nullptr, &v.type, nullptr, &size) != ERROR_SUCCESS)
    return v;
  v.data.resize(size);
  if (RegQueryValueExA(k.get(), name.c_str(), nullptr, &v.type, v.data.data(), &size) !=
      ERROR_SUCCESS)
    return v;
  v.data.resize(size);
  v.exists = true;
  return v;
}

// Opening the key for reading is taken as proof that it exists.
bool KeyExists(HKEY root, const std::string& key) {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return false;
  RegCloseKey(raw);
  return true;
}

// RegCreateKeyExA creates every missing key along the path. A failed ASSERT returns from this
// helper only, so the caller's later checks still run.
void Store(const std::string& key, const std::string& name, DWORD type, const void* data,
           size_t size) {
  HKEY raw = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &raw, nullptr),
            ERROR_SUCCESS);
  UniqueHkey k(raw);
  ASSERT_EQ(RegSetValueExA(k.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                           static_cast<DWORD>(size)),
            ERROR_SUCCESS);
}

void StoreDword(const std::string& key, const std::string& name, DWORD value) {
  Store(key, name, REG_DWORD, &value, sizeof value);
}

void StoreBinary(const std::string& key, const std::string& name, std::vector<BYTE> bytes) {
  Store(key, name, REG_BINARY, bytes.data(), bytes.size());
}

// The stored size includes the terminating nul, so "old" is written as 4 bytes. The type can be
// overridden, for example with REG_EXPAND_SZ.
void StoreString(const std::string& key, const std::string& name, const std::string& text,
                 DWORD type = REG_SZ) {
  Store(key, name, type, text.c_str(), text.size() + 1);
}

// Process id, tick count and the low 16 bits of this function's address are combined. SetUp adds
// the test name, so concurrent runs and separate tests get separate keys.
std::string UniqueName() {
  return "T" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()) + "_" +
         std::to_string(reinterpret_cast<uintptr_t>(&UniqueName) & 0xFFFF);
}

class WinRegistry : public ::testing::Test {
 protected:
  // defaultKey is the key that the script root DEFAULT resolves to for this test's subkey. Later
  // tests read and delete it directly under HKEY_CURRENT_USER.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    unique = UniqueName() + "_" + info->name();
    base = "Software\\CorvaneTest\\" + unique;
    defaultKey = std::string(cv::desktop::kDefaultRegistryKey) + unique;
  }
  // Both trees are deleted whether or not the test created them.
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, defaultKey.c_str());
    // Only an empty parent goes (RegDeleteKey refuses a key with sub-keys).
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\CorvaneTest");
  }

  // The buffer size is set through prepare, which runs before the script does. A reference capture
  // is enough because the lambda is called before RunDesktopScript returns.
  std::unique_ptr<cvtest::Script> Run(std::vector<std::string> lines, int32_t bufferSize = 256) {
    return cvtest::RunDesktopScript(std::move(lines),
                                    [&](cvtest::Script& s) { s.in.regBufferSize = bufferSize; });
  }

  // sub names a key below base; an empty sub means base itself.
  StoredValue Stored(const std::string& name, const std::string& sub = "") {
    return ReadStored(HKEY_CURRENT_USER, sub.empty() ? base : base + "\\" + sub, name);
  }

  std::string unique;
  std::string base;
  std::string defaultKey;
};

std::vector<BYTE> Bytes(const std::string& text) {
  return std::vector<BYTE>(text.begin(), text.end());
}

// Gives 0 unless the data is exactly 4 bytes, so a value of the wrong size reads as 0 rather than
// as partial bytes.
DWORD AsDword(const StoredValue& v) {
  DWORD d = 0;
  if (v.data.size() == sizeof d) memcpy(&d, v.data.data(), sizeof d);
  return d;
}

TEST_F(WinRegistry, NewValueIsWrittenAsStringAndMissingKeysAreCreated) {
  auto s = Run({"REGISTRY WRITE,CURUSER," + base + "\\a\\b,Colour,red green"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_TRUE(s->in.okFlag);
  StoredValue v = Stored("Colour", "a\\b");
  ASSERT_TRUE(v.exists);
  EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(v.data, Bytes(std::string("red green") + '\0'));
}

// With no existing value, a number is still written as REG_SZ. An empty name writes the key's
// unnamed value. A missing value parameter stores the empty string, which is a single nul.
TEST_F(WinRegistry, NumbersAndEmptyNamesStayStrings) {
  auto s = Run({"REGISTRY WRITE,CURUSER," + base + ",Count,5",
                "REGISTRY WRITE,CURUSER," + base + ",,default text",
                "REGISTRY WRITE,CURUSER," + base + ",Empty"});
  EXPECT_EQ(s->in.errorCode, 0);
  StoredValue count = Stored("Count");
  EXPECT_EQ(count.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(count.data, Bytes(std::string("5") + '\0'));
  StoredValue unnamed = Stored("");
  EXPECT_EQ(unnamed.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(unnamed.data, Bytes(std::string("default text") + '\0'));
  StoredValue empty = Stored("Empty");
  ASSERT_TRUE(empty.exists);
  EXPECT_EQ(empty.data, Bytes(std::string(1, '\0')));
}

TEST_F(WinRegistry, ExistingStringIsOverwritten) {
  StoreString(base, "Name", "old");
  auto s = Run({"REGISTRY W,CURUSER," + base + ",Name,new"});
  EXPECT_EQ(s->in.errorCode, 0);
  StoredValue v = Stored("Name");
  EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(v.data, Bytes(std::string("new") + '\0'));
}

// An existing REG_DWORD keeps its type: the text is converted, -1 is stored as 0xFFFFFFFF, and an
// empty parameter gives 0.
TEST_F(WinRegistry, ExistingDwordKeepsItsType) {
  StoreDword(base, "Size", 7);
  StoreDword(base, "Neg", 7);
  StoreDword(base, "Zero", 7);
  auto s = Run({"REGISTRY WRITE,CURUSER," + base + ",Size,5",
                "REGISTRY WRITE,CURUSER," + base + ",Neg,-1",
                "REGISTRY WRITE,CURUSER," + base + ",Zero,"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_TRUE(s->in.okFlag);
  StoredValue size = Stored("Size");
  EXPECT_EQ(size.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(AsDword(size), 5u);
  EXPECT_EQ(AsDword(Stored("Neg")), 0xFFFFFFFFu);
  EXPECT_EQ(Stored("Zero").type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(AsDword(Stored("Zero")), 0u);
}

// Text that is not a number stops the script with BadValue before the next line runs, so %A stays
// empty and the stored 7 is kept.
TEST_F(WinRegistry, DwordWithTextIsError13AndUnchanged) {
  StoreDword(base, "Size", 7);
  auto s = Run({"REGISTRY WRITE,CURUSER," + base + ",Size,five", "%A = reached"});
  EXPECT_EQ(s->in.errorCode, cv::Code(cv::RunError::BadValue));
  EXPECT_EQ(s->Var('A'), "");
  StoredValue v = Stored("Size");
  EXPECT_EQ(v.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(AsDword(v), 7u);
}

// Each parameter after the value name becomes one byte. A lone empty parameter gives a single zero
// byte, while an empty parameter after others ends the list, so 1,2,,4 stores only 1,2.
TEST_F(WinRegistry, ExistingBinaryTakesOneBytePerParameter) {
  StoreBinary(base, "Three", {9});
  StoreBinary(base, "Empty", {9, 9});
  StoreBinary(base, "Stop", {9});
  StoreBinary(base, "Low", {9});
  auto s = Run({"REGISTRY WRITE,CURUSER," + base + ",Three,1,2,255",
                "REGISTRY WRITE,CURUSER," + base + ",Empty,",
                "REGISTRY WRITE,CURUSER," + base + ",Stop,1,2,,4",
                "REGISTRY WRITE,CURUSER," + base + ",Low,257,-1,x"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_TRUE(s->in.okFlag);
  StoredValue three = Stored("Three");
  EXPECT_EQ(three.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(three.data, (std::vector<BYTE>{1, 2, 255}));
  EXPECT_EQ(Stored("Empty").data, (std::vector<BYTE>{0}));
  EXPECT_EQ(Stored("Stop").data, (std::vector<BYTE>{1, 2}));
  // The lowest 8 bits; text that is no number is -32767, whose low byte is 1.
  EXPECT_EQ(Stored("Low").data, (std::vector<BYTE>{1, 255, 1}));
}

// With a buffer of 3, only the first three bytes are written, and this is not an error.
TEST_F(WinRegistry, BinaryBytesBeyondTheBufferAreLeftOut) {
  StoreBinary(base, "Bin", {9});
  auto s = Run({"REGISTRY WRITE,CURUSER," + base + ",Bin,1,2,3,4,5"}, 3);
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(Stored("Bin").data, (std::vector<BYTE>{1, 2, 3}));
}

// An existing value of any type other than string, DWORD or binary gives BadValue and is left
// unchanged.
TEST_F(WinRegistry, OtherExistingTypesAreError13) {
  StoreString(base, "Path", "%TEMP%", REG_EXPAND_SZ);
  auto s = Run({"REGISTRY WRITE,CURUSER," + base + ",Path,x"});
  EXPECT_EQ(s->in.errorCode, cv::Code(cv::RunError::BadValue));
  StoredValue v = Stored("Path");
  EXPECT_EQ(v.type, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(v.data, Bytes(std::string("%TEMP%") + '\0'));
}

// The root name is matched without regard to case, and DEFAULT resolves to the fixed user scripts
// key followed by the given path.
TEST_F(WinRegistry, DefaultRootIsTheUserScriptsKey) {
  auto s = Run({"REGISTRY WRITE,default," + unique + ",Colour,5"});
  EXPECT_EQ(s->in.errorCode, 0);
  StoredValue v = ReadStored(HKEY_CURRENT_USER,
                             "Software\\Halvik\\Corvane\\2.0\\UserScripts\\" + unique, "Colour");
  ASSERT_TRUE(v.exists);
  EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(v.data, Bytes(std::string("5") + '\0'));
}

// The named key is removed together with its values, while a sibling key and its value stay in
// place.
TEST_F(WinRegistry, DeleteRemovesTheKey) {
  StoreString(base + "\\Gone", "Name", "x");
  StoreString(base + "\\Kept", "Name", "y");
  auto s = Run({"REGISTRY DELETE,CURUSER," + base + "\\Gone", "%A = @OK()"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "1");
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, base + "\\Gone"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, base + "\\Kept"));
  EXPECT_TRUE(Stored("Name", "Kept").exists);
}

// A parameter after the key is ignored, so the whole key goes, not just the value One.
TEST_F(WinRegistry, DeleteDeletesTheKeyEvenWhenAValueNameFollows) {
  StoreString(base + "\\K", "One", "1");
  StoreString(base + "\\K", "Two", "2");
  auto s = Run({"REGISTRY DEL,CURUSER," + base + "\\K,One"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_TRUE(s->in.okFlag);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, base + "\\K"));
}

// A missing key is no error; it clears the OK flag, so @OK() gives empty text.
TEST_F(WinRegistry, DeleteOfAMissingKeyClearsOk) {
  auto s = Run({"REGISTRY DELETE,CURUSER," + base + "\\Missing", "%A = [@OK()]"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "[]");
}

// Reading through CURUSER and the full defaultKey path finds the value written through DEFAULT, so
// both name the same key.
TEST_F(WinRegistry, DeleteOfDefaultRoot) {
  auto s = Run({"REGISTRY WRITE,DEFAULT," + unique + ",A,1",
                "%A = @REGREAD(CURUSER," + defaultKey + ",A,none)",
                "REGISTRY DELETE,DEFAULT," + unique, "%B = @OK()"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "1");
  EXPECT_EQ(s->Var('B'), "1");
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, defaultKey));
}

// Root names match in any case and as a leading part of a name. The trailing comments give where
// the text is first found; a find that does not start a recognised name gives nullptr. DEFAULT is
// not resolved here.
TEST_F(WinRegistry, RootNamesByPosition) {
  using cv::desktop::RegistryRoot;
  EXPECT_EQ(RegistryRoot("ROOT"), HKEY_CLASSES_ROOT);
  EXPECT_EQ(RegistryRoot("curuser"), HKEY_CURRENT_USER);
  EXPECT_EQ(RegistryRoot("Cur"), HKEY_CURRENT_USER);
  EXPECT_EQ(RegistryRoot("USERS"), HKEY_USERS);
  EXPECT_EQ(RegistryRoot("user"), HKEY_USERS);  // first found at position 8
  EXPECT_EQ(RegistryRoot("LOCAL"), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(RegistryRoot("stats"), HKEY_DYN_DATA);
  EXPECT_EQ(RegistryRoot("T"), nullptr);              // first found at position 4
  EXPECT_EQ(RegistryRoot("USERSLOCAL"), HKEY_USERS);  // also found at position 8
  EXPECT_EQ(RegistryRoot("ERS"), nullptr);            // first found at position 10
  EXPECT_EQ(RegistryRoot("HKCU"), nullptr);
  EXPECT_EQ(RegistryRoot(""), nullptr);
  EXPECT_EQ(RegistryRoot("DEFAULT"), nullptr);
}

// An unknown root or sub-command gives 14; a missing root, sub-command or key gives 2. The final
// check shows that no failing line created base.
TEST_F(WinRegistry, CommandErrors) {
  struct Case {
    std::string line;
    int32_t error;
  };
  const Case cases[] = {
      {"REGISTRY WRITE,HKCU," + base + ",A,1", 14},
      {"REGISTRY READ,CURUSER," + base + ",A,1", 14},
      {"REGISTRY WRITE,CURUSER", 2},
      {"REGISTRY WRITE,," + base + ",A,1", 2},
      {"REGISTRY ,CURUSER," + base + ",A,1", 2},
      {"REGISTRY", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = Run({c.line});
    EXPECT_EQ(s->in.errorCode, c.error);
  }
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, base));
}

// A DWORD reads as a signed decimal, so 0xFFFFFFFE gives -2. Binary reads as decimal bytes joined
// by commas, and a string stops at its first nul. REG_EXPAND_SZ gives the default text yet leaves
// @OK() at 1.
TEST_F(WinRegistry, RegReadGivesEachTypeAsText) {
  StoreString(base, "Str", "hello world");
  StoreString(base, "", "unnamed");
  StoreDword(base, "Num", 1234);
  StoreDword(base, "Neg", 0xFFFFFFFE);
  StoreBinary(base, "Bin", {1, 2, 255});
  StoreString(base, "Exp", "%TEMP%", REG_EXPAND_SZ);
  Store(base, "Cut", REG_SZ, "ab\0cd", 6);
  auto s = Run({"%A = @REGREAD(CURUSER," + base + ",Str,none)",
                "%B = @REGREAD(curuser," + base + ",,none)",
                "%C = @REGREAD(CURUSER," + base + ",Num,none)",
                "%D = @REGREAD(CURUSER," + base + ",Neg,none)",
                "%E = @REGREAD(CURUSER," + base + ",Bin,none)",
                "%F = @REGREAD(CURUSER," + base + ",Exp,none)", "%G = @OK()",
                "%H = @REGREAD(CURUSER," + base + ",Cut,none)"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "hello world");
  EXPECT_EQ(s->Var('B'), "unnamed");
  EXPECT_EQ(s->Var('C'), "1234");
  EXPECT_EQ(s->Var('D'), "-2");
  EXPECT_EQ(s->Var('E'), "1,2,255");
  EXPECT_EQ(s->Var('F'), "none");  // another type keeps the default text
  EXPECT_EQ(s->Var('G'), "1");
  EXPECT_EQ(s->Var('H'), "ab");
}

// A missing value, a missing key and an absent DEFAULT key each give the default text and clear
// the OK flag, without an error.
TEST_F(WinRegistry, RegReadDefaultsWhenMissing) {
  StoreString(base, "Str", "x");
  auto s = Run({"%A = @REGREAD(CURUSER," + base + ",Missing,red)", "%B = [@OK()]",
                "%C = @REGREAD(CURUSER," + base + "\\NoKey,Str,blue)", "%D = [@OK()]",
                "%E = @REGREAD(DEFAULT," + unique + ",Colour,green)", "%F = [@OK()]"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "red");
  EXPECT_EQ(s->Var('B'), "[]");
  EXPECT_EQ(s->Var('C'), "blue");
  EXPECT_EQ(s->Var('D'), "[]");
  EXPECT_EQ(s->Var('E'), "green");
  EXPECT_EQ(s->Var('F'), "[]");
}

TEST_F(WinRegistry, RegReadOfTheDefaultRoot) {
  StoreString(defaultKey, "Colour", "red");
  auto s = Run({"%A = @REGREAD(Default," + unique + ",Colour,blue)"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "red");
}

// With a buffer of 10, twenty characters plus their nul do not fit, so the default is returned and
// OK is cleared. "abc" needs 4 bytes and is read normally.
TEST_F(WinRegistry, RegReadValueLargerThanTheBufferFails) {
  StoreString(base, "Long", std::string(20, 'x'));
  StoreString(base, "Short", "abc");
  auto s = Run({"%A = @REGREAD(CURUSER," + base + ",Long,def)", "%B = [@OK()]",
                "%C = @REGREAD(CURUSER," + base + ",Short,def)", "%D = [@OK()]"},
               10);
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "def");
  EXPECT_EQ(s->Var('B'), "[]");
  EXPECT_EQ(s->Var('C'), "abc");
  EXPECT_EQ(s->Var('D'), "[1]");
}

// An unknown or empty root gives BadValue, and an empty key gives MissingArgument.
TEST_F(WinRegistry, RegReadErrors) {
  auto unknownRoot = Run({"%A = @REGREAD(HKCU," + base + ",X,dflt)"});
  EXPECT_EQ(unknownRoot->in.errorCode, cv::Code(cv::RunError::BadValue));
  auto emptyRoot = Run({"%A = @REGREAD(," + base + ",X,dflt)"});
  EXPECT_EQ(emptyRoot->in.errorCode, cv::Code(cv::RunError::BadValue));
  auto emptyKey = Run({"%A = @REGREAD(CURUSER,,X,dflt)"});
  EXPECT_EQ(emptyKey->in.errorCode, cv::Code(cv::RunError::MissingArgument));
  // The error trap sees the number.
  auto trapped = Run({"OPTION ERRORTRAP,Trap", "%A = @REGREAD(CURUSER,,X,dflt)", "STOP", ":Trap",
                      "%B = @ERROR(E)", "STOP"});
  EXPECT_EQ(trapped->in.errorCode, 0);
  EXPECT_EQ(trapped->Var('B'), "11");
}

// An empty last parameter is allowed as the default text.
TEST_F(WinRegistry, WriteThenReadBackInOneScript) {
  auto s = Run({"REGISTRY WRITE,CURUSER," + base + ",Greeting,Hello there",
                "%A = @REGREAD(CURUSER," + base + ",Greeting,)"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "Hello there");
}

}  // namespace

#endif  // _WIN32
