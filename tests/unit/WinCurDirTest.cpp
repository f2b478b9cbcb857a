// @CURDIR on the real drives of the system: the directory kept for each drive, and the
// process's current directory, which the function must read without changing: another
// thread watches it while a script asks for other drives.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "WinScript.h"
#include "win/Handles.h"

namespace {

std::string CurrentDirectory() {
  char buffer[MAX_PATH + 1] = {};
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  return std::string(buffer, n < sizeof buffer ? n : 0);
}

// Runs with a directory of its own on the system drive as the current directory, and
// with the directory kept for drive Z: (the environment's "=Z:") set as a test needs.
class WinCurDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    dir = std::string(temp) + "CorvaneCurDir_" + std::to_string(GetCurrentProcessId()) + "_" +
          std::to_string(GetTickCount());
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    before = CurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    dir = CurrentDirectory();  // as the system spells it
    ASSERT_NE(dir[0], 'Z') << "the temporary directory must not be on drive Z:";
    char kept[MAX_PATH] = {};
    keptZ = GetEnvironmentVariableA("=Z:", kept, sizeof kept) ? kept : "";
  }
  void TearDown() override {
    SetEnvironmentVariableA("=Z:", keptZ.empty() ? nullptr : keptZ.c_str());
    SetCurrentDirectoryA(before.c_str());
    RemoveDirectoryA(dir.c_str());
  }

  std::string dir;
  std::string before;
  std::string keptZ;
};

TEST_F(WinCurDir, EachDriveGivesTheDirectoryKeptForIt) {
  const std::string zDir = "Z:\\tmp";
  ASSERT_NE(GetFileAttributesA(zDir.c_str()), INVALID_FILE_ATTRIBUTES);
  struct Case {
    std::string call;
    const char* keptForZ;  // the environment's "=Z:", or null for none
    std::string want;
  };
  const std::string current = dir;
  const std::string drive(1, dir[0]);
  const std::vector<Case> cases = {
      {"@CURDIR()", nullptr, current},
      {"@CURDIR(\"@\")", nullptr, current},
      {"@CURDIR(" + drive + ")", nullptr, current},  // the current drive
      {"@CURDIR(z)", nullptr, "Z:\\"},               // none kept: the root
      {"@CURDIR(Z)", zDir.c_str(), zDir},
      {"@CURDIR(z)", "Z:\\corvane-no-such-dir", current},  // kept, but gone
      {"@CURDIR(q)", nullptr, current},                    // no such drive
      {"@CURDIR(1)", nullptr, current},                    // no drive letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call + " with =Z: " + (c.keptForZ ? c.keptForZ : "unset"));
    SetEnvironmentVariableA("=Z:", c.keptForZ);
    auto s = cvtest::RunDesktopScript({"%A = " + c.call});
    EXPECT_EQ(s->in.errorCode, 0);
    EXPECT_EQ(s->Var('A'), c.want);
    EXPECT_EQ(CurrentDirectory(), current);
  }
}

// A script's relative names, and any other thread, see the same current directory all
// along: asking for another drive's directory must not make that drive current, not
// even for a moment.
TEST_F(WinCurDir, AnotherDriveLeavesTheCurrentDirectoryAlone) {
  SetEnvironmentVariableA("=Z:", "Z:\\tmp");
  std::atomic<bool> running{true};
  std::atomic<int> looks{0};
  std::atomic<int> changes{0};
  std::string seen;
  std::thread watcher([&] {
    while (running) {
      std::string now = CurrentDirectory();
      if (now != dir) {
        if (changes++ == 0) seen = now;
      }
      ++looks;
    }
  });
  auto s = cvtest::RunDesktopScript(
      {"%N = 0", "REPEAT", "%N = @SUCC(%N)", "%A = @CURDIR(z)", "UNTIL @EQUAL(%N,1000)"});
  running = false;
  watcher.join();
  EXPECT_EQ(s->Var('A'), "Z:\\tmp");
  EXPECT_GT(looks.load(), 0);
  EXPECT_EQ(changes.load(), 0) << "the current directory was " << seen << " for a moment";
  EXPECT_EQ(CurrentDirectory(), dir);
}

}  // namespace

#endif  // _WIN32
