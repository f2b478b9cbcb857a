// The one-line prompt window: a label, an edit field, OK and Cancel, built in code and
// shown modally at each call.
#pragma once

#include <string>

#include "win/Handles.h"

namespace cv::win {

struct InputDialogOptions {
  HWND owner = nullptr;  // not owned; disabled while the prompt is open
  HFONT font = nullptr;  // not owned; nullptr: the prompt's own "MS Sans Serif" 8 pt
  bool topmost = false;  // stay on top, as a stay-on-top owner does
};

// Shows the prompt with value in its edit field (all of it selected).  True when the
// user confirmed with OK (Enter): value then holds the edited text.  False for Cancel,
// Escape or the close box, with value unchanged.  A WM_QUIT that arrives meanwhile
// cancels the prompt and is posted again for the caller's loop.
bool InputDialog(const InputDialogOptions& options, const std::string& caption,
                 const std::string& prompt, std::string& value, bool password);

// The window class name of the prompt, for tools that look for it.
inline constexpr const char* kInputDialogClass = "CorvaneInputPrompt";

}  // namespace cv::win
