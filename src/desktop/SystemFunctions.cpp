// System functions on Win32: @SHORTNAME, @CURDIR, @WINDIR, @SYSINFO, @VOLINFO and @MCI
// (@VERINFO is in VersionInfo.cpp).
#include "desktop/SystemFunctions.h"

// clang-format off
#include "win/Handles.h"  // windows.h must come before the multimedia header
#include <mmsystem.h>
// clang-format on

#include <vector>

#include "interp/Evaluate.h"
#include "interp/Keywords.h"
#include "interp/Product.h"
#include "interp/Scanner.h"
#include "win/SystemLibrary.h"

namespace cv::desktop {
namespace {

// Texts from the system are taken up to their first zero character.
std::string UpToZero(const char* buffer) { return std::string(buffer); }

// Short names longer than this give an empty result.
constexpr DWORD kMaxShortName = 127;
// Directory names are read into buffers of this size.
constexpr UINT kDirectoryBuffer = 255;
// The multimedia interface's return text holds at most this many characters.
constexpr UINT kMciReturnLength = 254;

void ShortName(Interp& in, std::string& r) {
  std::string name = NextArg(in);
  char buffer[kMaxShortName + 1] = {};
  DWORD n = GetShortPathNameA(name.c_str(), buffer, sizeof buffer);
  if (n > 0 && n <= kMaxShortName) r = UpToZero(buffer);
}

// A path from a system call that fills a buffer of the given size and returns the
// path's length, or the size it needs when the buffer is too small.
template <class Fill>
std::string ReadPath(Fill fill) {
  std::vector<char> buffer(MAX_PATH + 1);
  DWORD n = fill(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = fill(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  return n > 0 && n < buffer.size() ? std::string(buffer.data(), n) : std::string();
}

std::string CurrentDirectory() {
  return ReadPath([](DWORD size, char* buffer) { return GetCurrentDirectoryA(size, buffer); });
}

// @CURDIR(drive): "@" (the default) is the current drive; another letter gives the
// directory the system keeps for that drive, or the current directory when the drive
// could not be made current (no such drive, or its directory is gone).  Read without
// changing the process's current directory, which the script's relative names and any
// callback running meanwhile depend on.
void CurDir(Interp& in, std::string& r) {
  std::string drive = NextArgOrDefault(in, "@");
  const int number = static_cast<unsigned char>(UpperChar(drive[0])) - 64;
  r = CurrentDirectory();
  if (number < 1 || number > 26) return;  // "@" (0) and what names no drive
  // The full path of "X:" is the directory the system keeps for drive X.
  const char root[3] = {static_cast<char>(number + 64), ':', '\0'};
  std::string kept = ReadPath(
      [&](DWORD size, char* buffer) { return GetFullPathNameA(root, size, buffer, nullptr); });
  // Without the trailing backslash the system may add, as a current directory is
  // written; a drive's root keeps it.
  if (kept.size() > 3 && kept.back() == '\\') kept.pop_back();
  const DWORD attributes =
      kept.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(kept.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    r = std::move(kept);
}

void WinDir(Interp& in, std::string& r) {
  std::string which = UpperAscii(NextArgOrDefault(in, "W"));
  char buffer[kDirectoryBuffer] = {};
  UINT n = which == "S" ? GetSystemDirectoryA(buffer, sizeof buffer)
                        : GetWindowsDirectoryA(buffer, sizeof buffer);
  if (n > 0 && n < sizeof buffer) r = UpToZero(buffer);
}

// The keywords of @SYSINFO.
enum class SysInfoWord : uint8_t {
  None,
  WinVer,
  ScreenWidth,
  ScreenHeight,
  Win32,
  PixPerIn,
  FreeMem,
  CvVer,
};
constexpr auto kSysInfoWords =
    MakeKeywords<SysInfoWord>("WINVERSCREENWIDTHSCREENHEIGHTWIN32PIXPERINFREEMEMCVVER",
                              {
                                  {1, SysInfoWord::WinVer, "WINVER"},
                                  {7, SysInfoWord::ScreenWidth, "SCREENWIDTH"},
                                  {18, SysInfoWord::ScreenHeight, "SCREENHEIGHT"},
                                  {30, SysInfoWord::Win32, "WIN32"},
                                  {35, SysInfoWord::PixPerIn, "PIXPERIN"},
                                  {43, SysInfoWord::FreeMem, "FREEMEM"},
                                  {50, SysInfoWord::CvVer, "CVVER"},
                              });

std::string WindowsVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&info);
#pragma GCC diagnostic pop
  return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion);
}

int32_t ScreenPixelsPerInch() {
  win::ScreenDc screen;
  return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

void SysInfo(Interp& in, std::string& r) {
  switch (kSysInfoWords.Find(NextArgView(in))) {
    case SysInfoWord::WinVer:
      r = WindowsVersion();
      break;
    case SysInfoWord::ScreenWidth:
      AppendInt(r, GetSystemMetrics(SM_CXSCREEN));
      break;
    case SysInfoWord::ScreenHeight:
      AppendInt(r, GetSystemMetrics(SM_CYSCREEN));
      break;
    case SysInfoWord::Win32:
      r = "1";
      break;
    case SysInfoWord::PixPerIn:
      AppendInt(r, ScreenPixelsPerInch());
      break;
    case SysInfoWord::FreeMem: {
      MEMORYSTATUSEX status{};
      status.dwLength = sizeof status;
      GlobalMemoryStatusEx(&status);
      r = std::to_string(status.ullAvailPhys / 1024);
      break;
    }
    case SysInfoWord::CvVer:
      r = kVersionText;
      break;
    default:
      SetError(in, RunError::BadValue);
      break;
  }
}

const char* DriveTypeName(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE:
      return "Removable";
    case DRIVE_FIXED:
      return "Fixed";
    case DRIVE_REMOTE:
      return "Network";
    case DRIVE_CDROM:
      return "CD-ROM";
    case DRIVE_RAMDISK:
      return "RAM";
    default:
      return nullptr;
  }
}

// @VOLINFO(drive, letters): F free and S total kilobytes, N the label, T the type.
void VolInfo(Interp& in, std::string& r) {
  std::string drive = UpperAscii(NextArgView(in));
  if (drive.empty()) drive = CurrentDirectory().substr(0, 1);
  const std::string root = drive.substr(0, 1) + ":\\";
  std::string letters = UpperAscii(NextArgOrDefault(in, "N"));
  in.okFlag = true;
  for (char letter : letters) {
    switch (letter) {
      case 'F':
      case 'S': {
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
        in.okFlag = GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector,
                                      &freeClusters, &totalClusters) != 0;
        if (!in.okFlag) break;
        const uint64_t clusters = letter == 'F' ? freeClusters : totalClusters;
        const uint64_t bytes = clusters * sectorsPerCluster * bytesPerSector;
        AppendField(in, r, std::to_string(bytes / 1024));
        break;
      }
      case 'N': {
        char label[MAX_PATH + 1] = {};
        in.okFlag = GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr,
                                          nullptr, nullptr, 0) != 0;
        if (in.okFlag) AppendField(in, r, UpToZero(label));
        break;
      }
      case 'T': {
        const char* name = DriveTypeName(GetDriveTypeA(root.c_str()));
        in.okFlag = name != nullptr;
        if (name) AppendField(in, r, name);
        break;
      }
      default:
        break;
    }
  }
}

// @MCI(command): the command's return text, or the system's text for its error.
void Mci(Interp& in, std::string& r) {
  std::string command = NextArg(in);
  if (command.empty()) {
    SetError(in, RunError::MissingArgument);
    return;
  }
  static const auto sendString =
      win::SystemFunction<decltype(mciSendStringA)>(L"winmm.dll", "mciSendStringA");
  static const auto errorString =
      win::SystemFunction<decltype(mciGetErrorStringA)>(L"winmm.dll", "mciGetErrorStringA");
  if (!sendString || !errorString) {
    in.okFlag = false;
    return;
  }
  char buffer[kMciReturnLength + 1] = {};
  MCIERROR error = sendString(command.c_str(), buffer, sizeof buffer, nullptr);
  in.okFlag = error == 0;
  if (error != 0) {
    char text[256] = {};
    errorString(error, text, sizeof text);
    r = UpToZero(text);
    return;
  }
  r = UpToZero(buffer);
}

}  // namespace

constexpr FunctionRow kSystemFunctions[] = {
    {Fn::ShortName, ShortName}, {Fn::CurDir, CurDir},   {Fn::WinDir, WinDir},
    {Fn::SysInfo, SysInfo},     {Fn::VolInfo, VolInfo}, {Fn::Mci, Mci},
    {Fn::VerInfo, VerInfo},
};

void InstallSystemFunctions(Interp& in) { InstallFunctions(in, kSystemFunctions); }

}  // namespace cv::desktop
