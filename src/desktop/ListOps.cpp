// LIST REGKEYS, REGVALS, COPY, PASTE and WINLIST on the Win32 registry, clipboard and
// window enumeration (the ANSI calls).
#include "desktop/ListOps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "commands/Lists.h"
#include "desktop/Registry.h"
#include "interp/ListTarget.h"
#include "interp/Scanner.h"
#include "win/Application.h"
#include "win/Clipboard.h"
#include "win/Handles.h"
#include "win/RegistryKey.h"

namespace cv::desktop {
namespace {

// Class names and titles in a window list are cut to this many characters.
constexpr int kWindowTextChars = 127;

// The name buffer for registry enumeration: RegBufferSize characters, at least one.
DWORD NameBufferChars(const Interp& in) {
  return static_cast<DWORD>(std::max<int32_t>(in.regBufferSize, 1));
}

// REGKEYS (keys true) or REGVALS: root name, key path.  Every name is added with the
// list's add rule; the list is not cleared and its pointer is unchanged.
void RegistryNames(Interp& in, ListTarget& list, bool keys) {
  std::string rootName = NextParamRequired(in);
  std::string keyPath = NextParamRequired(in);
  if (HasError(in)) return;
  HKEY root = RegistryRoot(rootName);
  if (!root) return;
  win::UniqueHkey key = win::OpenKey(root, keyPath, KEY_READ);
  if (!key) return;

  const DWORD capacity = NameBufferChars(in);
  std::vector<char> name(capacity);
  for (DWORD index = 0;; ++index) {
    DWORD length = capacity;
    LONG result = keys ? RegEnumKeyExA(key.get(), index, name.data(), &length, nullptr, nullptr,
                                       nullptr, nullptr)
                       : RegEnumValueA(key.get(), index, name.data(), &length, nullptr, nullptr,
                                       nullptr, nullptr);
    if (result != ERROR_SUCCESS) break;
    list.Add(std::string_view(name.data(), std::min<DWORD>(length, capacity)));
  }
}

void RegKeysOperation(Interp& in, ListTarget& list) { RegistryNames(in, list, true); }
void RegValsOperation(Interp& in, ListTarget& list) { RegistryNames(in, list, false); }

// COPY: the clipboard is emptied and given every item followed by CR LF as CF_TEXT.
void CopyOperation(Interp&, ListTarget& list) {
  std::string text;
  std::string scratch;
  const int32_t count = list.Count();
  for (int32_t i = 0; i < count; ++i) {
    text += list.Item(i, scratch);
    text += "\r\n";
  }
  win::ClipboardScope clipboard;
  win::ReplaceClipboardText(clipboard, text);
}

// PASTE: the items become the lines of the clipboard's text; without text OkFlag is
// false and the list stays.  The pointer is not changed.
void PasteOperation(Interp& in, ListTarget& list) {
  std::string text;
  bool found = false;
  {
    win::ClipboardScope clipboard;
    found = win::ReadClipboardText(clipboard, text);
  }
  in.okFlag = found;
  if (!found) return;
  std::vector<std::string> lines;
  SplitLines(text, lines);
  list.ReplaceAll(std::move(lines));
}

// The top-level windows in the window system's order.  No exception leaves the
// callback: a failed allocation ends the enumeration.
struct WindowCollection {
  std::vector<HWND> windows;
  bool failed = false;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto* collection = reinterpret_cast<WindowCollection*>(param);
  try {
    collection->windows.push_back(window);
  } catch (...) {
    collection->failed = true;
    return FALSE;
  }
  return TRUE;
}

std::string ClassText(HWND window) {
  char buffer[kWindowTextChars + 1] = {};
  int n = GetClassNameA(window, buffer, sizeof buffer);
  return std::string(buffer, static_cast<size_t>(std::clamp(n, 0, kWindowTextChars)));
}

std::string TitleText(HWND window) {
  char buffer[kWindowTextChars + 1] = {};
  int n = GetWindowTextA(window, buffer, sizeof buffer);
  return std::string(buffer, static_cast<size_t>(std::clamp(n, 0, kWindowTextChars)));
}

// WINLIST [letters]: the list is cleared and gets one item per top-level window, one
// field per letter (C "#" class, I "%" handle, N title, others empty).
void WinListOperation(Interp& in, ListTarget& list) {
  std::string format = UpperAscii(NextParamOrDefault(in, "N"));
  list.Clear();
  WindowCollection collection;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collection));
  if (collection.failed) throw std::bad_alloc();
  std::string item;
  for (HWND window : collection.windows) {
    item.clear();
    for (size_t i = 0; i < format.size(); ++i) {
      if (i > 0) item += in.fieldSeparator;
      switch (format[i]) {
        case 'C':
          item += '#';
          item += ClassText(window);
          break;
        case 'I':
          item += '%';
          item += std::to_string(reinterpret_cast<uintptr_t>(window));
          break;
        case 'N':
          item += TitleText(window);
          break;
        default:
          break;
      }
    }
    list.Add(item);
  }
}

}  // namespace

void InstallListOperations(Interp& in) {
  InstallListOperation(in, ListOp::RegKeys, RegKeysOperation);
  InstallListOperation(in, ListOp::RegVals, RegValsOperation);
  InstallListOperation(in, ListOp::Copy, CopyOperation);
  InstallListOperation(in, ListOp::Paste, PasteOperation);
  InstallListOperation(in, ListOp::WinList, WinListOperation);
}

}  // namespace cv::desktop
