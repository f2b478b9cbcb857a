// The clipboard's text: open, read, replace.
#include "win/Clipboard.h"

#include <cstring>

#include "win/Application.h"

namespace cv::win {
namespace {

BOOL CALLBACK FindApplicationWindow(HWND hwnd, LPARAM found) {
  char name[32];
  if (GetClassNameA(hwnd, name, sizeof name) > 0 && lstrcmpA(name, kApplicationClass) == 0) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The clipboard's owner: the runtime's own window on this thread.  Without an owner,
// EmptyClipboard leaves the clipboard ownerless and Windows may refuse the data.
HWND ClipboardOwner() noexcept {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindApplicationWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

ClipboardScope::ClipboardScope() noexcept : open_(OpenClipboard(ClipboardOwner()) != FALSE) {}

bool ReadClipboardText(const ClipboardScope& clipboard, std::string& text) {
  text.clear();
  if (!clipboard.open()) return false;
  HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) return false;
  GlobalLockScope locked(data);
  const auto* p = static_cast<const char*>(locked.get());
  if (!p) return false;
  text.assign(p, strnlen(p, GlobalSize(data)));
  return true;
}

void ReplaceClipboardText(const ClipboardScope& clipboard, const std::string& text) {
  if (!clipboard.open()) return;
  EmptyClipboard();
  UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, text.size() + 1));
  if (!memory) return;
  {
    GlobalLockScope locked(memory.get());
    if (!locked.get()) return;
    std::memcpy(locked.get(), text.c_str(), text.size() + 1);
  }
  if (SetClipboardData(CF_TEXT, memory.get())) memory.release();
}

}  // namespace cv::win
