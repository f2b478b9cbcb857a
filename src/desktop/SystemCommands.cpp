// BEEP, PLAY, WINHELP and EXITWIN.
#include "desktop/SystemCommands.h"

// clang-format off
#include "win/Handles.h"  // windows.h must come before the multimedia header
#include <mmsystem.h>
// clang-format on

#include "desktop/DesktopRules.h"
#include "interp/Scanner.h"
#include "win/SystemLibrary.h"

// windows.h maps WinHelp to WinHelpA, which would rename the command's table row.
#undef WinHelp

namespace cv::desktop {
namespace {

// PlaySound's flags: 0 plays to the end before returning, 1 returns at once.
constexpr DWORD kPlaySync = 0;
constexpr DWORD kPlayAsync = 1;

void BeepCommand(Interp&) { MessageBeep(1); }

// PLAY file [, WAIT]: the result of the player is not looked at.
void PlayCommand(Interp& in) {
  std::string file = ResolveFileName(in, NextParamRequired(in));
  const bool wait = EqualsIgnoreCase(NextParamView(in), "WAIT");
  static const auto playSound =
      win::SystemFunction<decltype(PlaySoundA)>(L"winmm.dll", "PlaySoundA");
  if (playSound) playSound(file.c_str(), nullptr, wait ? kPlaySync : kPlayAsync);
}

// WINHELP file, topic: a help macro sent to the help engine without window or file.
void WinHelpCommand(Interp& in) {
  std::string file = NextParamRequired(in);
  std::string topic = NextParamRequired(in);
  if (HasError(in)) return;
  std::string macro = WinHelpMacro(file, topic);
  in.okFlag =
      WinHelpA(nullptr, nullptr, HELP_COMMAND, reinterpret_cast<ULONG_PTR>(macro.c_str())) != 0;
}

// A process may shut the system down only with the shut-down privilege switched on in
// its token; without it the request fails on the NT family.
void EnableShutdownPrivilege() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return;
  win::UniqueKernelHandle token(raw);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
    return;
  AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
}

// EXITWIN [SHUTDOWN|POWEROFF|REBOOT]: the request's result is not looked at.
void ExitWinCommand(Interp& in) {
  std::optional<uint32_t> flags = ExitWindowsFlags(NextParamView(in));
  if (!flags) return;
  EnableShutdownPrivilege();
  ExitWindowsEx(*flags, 0);
}

}  // namespace

constexpr CommandRow kSystemCommands[] = {
    {Cmd::Beep, BeepCommand},
    {Cmd::Play, PlayCommand},
    {Cmd::WinHelp, WinHelpCommand},
    {Cmd::ExitWin, ExitWinCommand},
};

void InstallSystemCommands(Interp& in) { InstallCommands(in, kSystemCommands); }

}  // namespace cv::desktop
