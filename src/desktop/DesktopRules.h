// The text rules of the desktop commands, kept apart from the Win32 calls that use them
// so that they are tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interp/Keywords.h"

namespace cv::desktop {

// The help engine macro of WINHELP: JK("file","topic") jumps to a topic by keyword;
// a topic written "=name" jumps by context string instead: JI("file","name").
inline std::string WinHelpMacro(std::string_view file, std::string_view topic) {
  std::string_view macro = "JK";
  if (!topic.empty() && topic.front() == '=') {
    macro = "JI";
    topic.remove_prefix(1);
  }
  std::string text;
  text.reserve(file.size() + topic.size() + 10);
  text.append(macro).append("(\"").append(file).append("\",\"").append(topic).append("\")");
  return text;
}

// Shut-down flags of the system call.
inline constexpr uint32_t kExitShutdown = 1;
inline constexpr uint32_t kExitReboot = 2;
inline constexpr uint32_t kExitPowerOff = 9;  // shut down and power off

enum class ExitWinWord : uint8_t { None, Shutdown, PowerOff, Reboot };
inline constexpr auto kExitWinWords = MakeKeywords<ExitWinWord, uint32_t>(
    "SHUTDOWNPOWEROFFREBOOT", {
                                  {1, ExitWinWord::Shutdown, "SHUTDOWN", kExitShutdown},
                                  {9, ExitWinWord::PowerOff, "POWEROFF", kExitPowerOff},
                                  {17, ExitWinWord::Reboot, "REBOOT", kExitReboot},
                              });

// EXITWIN's word to the shut-down flags: the position of its first occurrence in
// "SHUTDOWNPOWEROFFREBOOT" picks them; an empty word or one that does not occur at all
// shuts down.  A word that only occurs elsewhere in the text ("DOWN", "OFF", ...) names
// no request: nothing happens.
inline std::optional<uint32_t> ExitWindowsFlags(std::string_view word) {
  const int32_t position = KeywordPosition(word, kExitWinWords.Text());
  if (position == 0) return kExitShutdown;
  return kExitWinWords.ValueAt(position);
}

}  // namespace cv::desktop
