// The text rules of WINHELP and EXITWIN.
#include <gtest/gtest.h>

#include <optional>

#include "desktop/DesktopRules.h"

namespace {

using cv::desktop::ExitWindowsFlags;
using cv::desktop::WinHelpMacro;

TEST(WinHelpMacro, KeywordOrContextString) {
  struct Case {
    const char* file;
    const char* topic;
    const char* want;
  };
  const Case cases[] = {
      {"HELP.HLP", "Index", "JK(\"HELP.HLP\",\"Index\")"},
      {"HELP.HLP", "=main_topic", "JI(\"HELP.HLP\",\"main_topic\")"},
      {"c:\\app\\x.hlp", "two words", "JK(\"c:\\app\\x.hlp\",\"two words\")"},
      // Only a leading "=" chooses the context string, and only one is removed.
      {"a.hlp", "x=y", "JK(\"a.hlp\",\"x=y\")"},
      {"a.hlp", "==y", "JI(\"a.hlp\",\"=y\")"},
      {"a.hlp", "=", "JI(\"a.hlp\",\"\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    EXPECT_EQ(WinHelpMacro(c.file, c.topic), c.want);
  }
}

TEST(ExitWindowsFlags, PositionInTheWordTable) {
  struct Case {
    const char* word;
    std::optional<uint32_t> want;
  };
  const Case cases[] = {
      {"", 1u},
      {"SHUTDOWN", 1u},
      {"S", 1u},
      {"SHUT", 1u},
      {"POWEROFF", 9u},
      {"POWER", 9u},
      {"P", 9u},
      {"REBOOT", 2u},
      {"RE", 2u},
      {"REB", 2u},
      // Not in the text at all: shut down.
      {"XYZ", 1u},
      {"RESTART", 1u},
      {"SHUTDOWNX", 1u},
      // In the text, but not where a request starts: nothing.
      {"DOWN", std::nullopt},
      {"OFF", std::nullopt},
      {"HUT", std::nullopt},
      {"OWER", std::nullopt},
      {"BOOT", std::nullopt},
      {"NPOWER", std::nullopt},
      // "R" first occurs inside POWER, so it is not a shortened REBOOT.
      {"R", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ExitWindowsFlags(c.word), c.want);
  }
}

}  // namespace
