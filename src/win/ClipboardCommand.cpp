// CLIPBOARD CLEAR|APPEND|SET [, text]: the clipboard's text in CF_TEXT.
#include "win/ClipboardCommand.h"

#include <cstring>

#include "interp/Keywords.h"
#include "interp/Scanner.h"
#include "win/Handles.h"

namespace cv::win {
namespace {

enum class ClipboardWord : uint8_t { None, Clear, Append, Set };
constexpr auto kClipboardWords =
    MakeKeywords<ClipboardWord>("CLEARAPPENDSET", {{1, ClipboardWord::Clear, "CLEAR"},
                                                   {6, ClipboardWord::Append, "APPEND"},
                                                   {12, ClipboardWord::Set, "SET"}});

// The clipboard's owner: the runtime's application window on this thread (without an
// owner EmptyClipboard leaves the clipboard ownerless).
BOOL CALLBACK FindApplicationWindow(HWND hwnd, LPARAM found) {
  char name[64];
  if (GetClassNameA(hwnd, name, sizeof name) > 0 && lstrcmpA(name, "CorvaneApplication") == 0) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Opens the clipboard for the scope; closed at its end.
class OpenClipboardScope {
 public:
  OpenClipboardScope() noexcept {
    HWND owner = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindApplicationWindow,
                      reinterpret_cast<LPARAM>(&owner));
    open_ = OpenClipboard(owner) != FALSE;
  }
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool open() const noexcept { return open_; }

 private:
  bool open_ = false;
};

// The clipboard's text (CF_TEXT) up to its zero byte; empty when it holds none.
std::string CurrentText() {
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  return text;
}

// Empties the open clipboard and gives it the text.
void ReplaceText(const std::string& text) {
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!memory) return;
  if (void* p = GlobalLock(memory)) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    if (SetClipboardData(CF_TEXT, memory)) return;  // the clipboard owns it now
  }
  GlobalFree(memory);
}

void ClipboardCommand(Interp& in) {
  std::string operation = NextParamRequired(in);
  switch (LookupKeyword(in, operation, kClipboardWords)) {
    case ClipboardWord::Clear: {
      OpenClipboardScope clipboard;
      if (clipboard.open()) EmptyClipboard();
      break;
    }
    case ClipboardWord::Append: {
      std::string text = NextParam(in);
      OpenClipboardScope clipboard;
      if (!clipboard.open()) break;
      std::string current = CurrentText();
      ReplaceText(current.empty() ? text : current + "\r\n" + text);
      break;
    }
    case ClipboardWord::Set: {
      std::string text = NextParam(in);
      OpenClipboardScope clipboard;
      if (clipboard.open()) ReplaceText(text);
      break;
    }
    case ClipboardWord::None:
      SetErrorIfNone(in, RunError::UnknownOperation);
      break;
  }
}

}  // namespace

void InstallClipboardCommand(Interp& in) { InstallCommand(in, Cmd::Clipboard, ClipboardCommand); }

}  // namespace cv::win
