// The remembered dialog position in the registry.
#include "dialogs/SavedPosition.h"

#include <cstring>

#include "win/RegistryKey.h"

namespace cv::dialogs {
namespace {

constexpr const char* kCorvaneKey = "Software\\Halvik\\Corvane\\2.0\\";

enum WindowState : int32_t { kNormal = 0, kMinimised = 1, kMaximised = 2 };

}  // namespace

std::string PositionKeyPath(const std::string& userScriptKey) {
  // The key path is kCorvaneKey with the script's key appended directly, so the script key
  // supplies everything after the final backslash.
  return kCorvaneKey + userScriptKey;
}

int32_t ReadPositionValue(const std::string& keyPath, const char* name, int32_t fallback) {
  win::UniqueHkey key = win::OpenKey(HKEY_CURRENT_USER, keyPath, KEY_READ);
  if (!key) return fallback;
  BYTE buffer[256];
  DWORD size = sizeof buffer;
  DWORD type = 0;
  // The value must fit the 256-byte buffer; a longer value makes the query fail, and the fallback
  // is returned.
  if (RegQueryValueExA(key.get(), name, nullptr, &type, buffer, &size) != ERROR_SUCCESS)
    return fallback;
  // Only a REG_DWORD of at least four bytes counts; its first four bytes are copied out with
  // memcpy rather than read through a cast.
  if (type != REG_DWORD || size < sizeof(DWORD)) return fallback;
  DWORD value = 0;
  memcpy(&value, buffer, sizeof value);
  // The DWORD is reinterpreted, so negative edges survive a round trip: a stored 0xFFFFFFF6 reads
  // back as -10.
  return static_cast<int32_t>(value);
}

void WritePositionValue(const std::string& keyPath, const char* name, int32_t value) {
  win::UniqueHkey key = win::CreateKey(HKEY_CURRENT_USER, keyPath, KEY_ALL_ACCESS);
  if (!key) return;
  DWORD data = static_cast<DWORD>(value);
  RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

int RestoreWindowPosition(HWND window, const std::string& keyPath) {
  // A missing Top reads as 9999, which is normally past the screen height, so the window keeps its
  // own place. A Top at or below the primary screen's bottom discards the whole record, maximised
  // state included.
  int32_t top = ReadPositionValue(keyPath, "Top", 9999);
  if (top >= GetSystemMetrics(SM_CYSCREEN)) return SW_SHOWNORMAL;
  // A stored minimised state is not 2, so it falls through to the normal case with the previous
  // Top and Left.
  int32_t state = ReadPositionValue(keyPath, "State", kNormal) & 0xFF;
  if (state == kMaximised) return SW_SHOWMAXIMIZED;
  RECT r{};
  GetWindowRect(window, &r);
  int32_t left = ReadPositionValue(keyPath, "Left", 0);
  // A Left past the primary screen's width is replaced by the window's current left, so only the
  // top moves.
  if (left >= GetSystemMetrics(SM_CXSCREEN)) left = r.left;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return SW_SHOWNORMAL;
}

void SaveWindowPosition(HWND window, const std::string& keyPath) {
  int32_t state = IsIconic(window) ? kMinimised : (IsZoomed(window) ? kMaximised : kNormal);
  WritePositionValue(keyPath, "State", state);
  // A minimised or maximised window stores only its state; Top and Left keep the values from the
  // last normal close.
  if (state != kNormal) return;
  RECT r{};
  GetWindowRect(window, &r);
  WritePositionValue(keyPath, "Top", r.top);
  WritePositionValue(keyPath, "Left", r.left);
}

}  // namespace cv::dialogs
