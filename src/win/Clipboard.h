// The clipboard's text (CF_TEXT) for LIST COPY and PASTE and for CLIPBOARD: one way to
// open it, read it and replace it.  The clipboard is held open only for one operation.
#pragma once

#include <string>

#include "win/Handles.h"

namespace cv::win {

// Opens the clipboard for the scope (owned by the runtime's application window, so that
// emptying it leaves an owner) and closes it at its end.
class ClipboardScope {
 public:
  ClipboardScope() noexcept;
  ~ClipboardScope() {
    if (open_) CloseClipboard();
  }
  ClipboardScope(const ClipboardScope&) = delete;
  ClipboardScope& operator=(const ClipboardScope&) = delete;
  bool open() const noexcept { return open_; }

 private:
  bool open_;
};

// The open clipboard's text up to its zero byte (never beyond its memory block); false
// when it holds no text.
bool ReadClipboardText(const ClipboardScope& clipboard, std::string& text);

// Empties the open clipboard and gives it the text; the clipboard owns the memory then.
void ReplaceClipboardText(const ClipboardScope& clipboard, const std::string& text);

}  // namespace cv::win
