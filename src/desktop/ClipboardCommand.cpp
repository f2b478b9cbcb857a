// CLIPBOARD CLEAR|APPEND|SET [, text]: the clipboard's text in CF_TEXT.
#include "desktop/ClipboardCommand.h"

#include "interp/Keywords.h"
#include "interp/Scanner.h"
#include "win/Clipboard.h"

namespace cv::desktop {
namespace {

enum class ClipboardWord : uint8_t { None, Clear, Append, Set };
// The numbers match each word's 1-based start in "CLEARAPPENDSET": CLEAR at 1, APPEND at 6, SET at
// 12.
constexpr auto kClipboardWords =
    MakeKeywords<ClipboardWord>("CLEARAPPENDSET", {{1, ClipboardWord::Clear, "CLEAR"},
                                                   {6, ClipboardWord::Append, "APPEND"},
                                                   {12, ClipboardWord::Set, "SET"}});

void ClipboardCommand(Interp& in) {
  std::string operation = NextParamRequired(in);
  switch (LookupKeyword(in, operation, kClipboardWords)) {
    case ClipboardWord::Clear: {
      win::ClipboardScope clipboard;
      // When the clipboard cannot be opened, CLEAR empties nothing and sets no error.
      if (clipboard.open()) EmptyClipboard();
      break;
    }
    case ClipboardWord::Append: {
      std::string text = NextParam(in);
      win::ClipboardScope clipboard;
      std::string current;
      win::ReadClipboardText(clipboard, current);
      // The new text goes on its own line: a clipboard holding "a" with APPEND "b" becomes
      // "a\r\nb". When current is empty, the text replaces it without a leading CR LF.
      win::ReplaceClipboardText(clipboard, current.empty() ? text : current + "\r\n" + text);
      break;
    }
    case ClipboardWord::Set: {
      std::string text = NextParam(in);
      win::ClipboardScope clipboard;
      win::ReplaceClipboardText(clipboard, text);
      break;
    }
    case ClipboardWord::None:
      // A word that matches none of the three ends here, with RunError::UnknownOperation passed to
      // SetErrorIfNone.
      SetErrorIfNone(in, RunError::UnknownOperation);
      break;
  }
}

}  // namespace

void InstallClipboardCommand(Interp& in) { InstallCommand(in, Cmd::Clipboard, ClipboardCommand); }

}  // namespace cv::desktop
