// The Win32 host of the language core.
#include "host/WinHost.h"

#include <vector>

#include "dialogs/DlgForm.h"
#include "win/InputDialog.h"

namespace cv::host {

// The core's names for box styles and answers are the system's values.
static_assert(box::kInformation == (MB_OK | MB_ICONINFORMATION));
static_assert(box::kWarning == (MB_OK | MB_ICONEXCLAMATION));
static_assert(box::kOkCancelQuestion == (MB_OKCANCEL | MB_ICONQUESTION));
static_assert(box::kYesNoQuestion == (MB_YESNO | MB_ICONQUESTION));
static_assert(box::kOk == IDOK && box::kCancel == IDCANCEL && box::kYes == IDYES &&
              box::kNo == IDNO);

// A null window from DialogWindow means there is no dialog, so boxes and prompts fall back to the
// application window.
HWND WinHost::OwnerWindow() const {
  HWND dialog = dialogs::DialogWindow(dialog_);
  return dialog ? dialog : app_.Window();
}

void WinHost::CloseDialog(Interp& in) { dialogs::CloseDialogAtEnd(in, dialog_); }

void WinHost::RestoreDefaultPointer() {
  // Without a form there is no wait pointer to clear, so nothing happens.
  if (dialogs::TDlgForm* form = dialog_.form.get()) form->SetWaitCursor(false);
}

bool WinHost::AssignElement(Interp&, const std::string& name, const std::string& value) {
  return dialogs::AssignElement(dialog_, name, value);
}

ListTarget* WinHost::DialogList(Interp&, const std::string& name) {
  return dialogs::DialogList(dialog_, name);
}

// Zero or negative waits become Sleep(0), which only yields the rest of the time slice.
void WinHost::Sleep(int32_t milliseconds) {
  ::Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
}

uint32_t WinHost::TickCount() { return GetTickCount(); }

int32_t WinHost::ShowMessageBox(Interp&, const std::string& caption, const std::string& text,
                                uint16_t style, BoxKind kind) {
  // A headless run passes only the text and kind to the stream boxes; the caption and style are
  // ignored and no window loop runs.
  if (headless_) return headless_->ShowBox(text, kind);
  int32_t result = MessageBoxA(OwnerWindow(), text.c_str(), caption.c_str(), style);
  // Handlers that ran inside the box's own message loop may have failed.
  app_.ReportEscapedExceptions();
  return result;
}

bool WinHost::ShowInputDialog(Interp&, const std::string& caption, const std::string& prompt,
                              std::string& value, bool password) {
  if (headless_) return headless_->ShowInput(prompt, value);
  // With a dialog, the prompt also takes its font and its stay-on-top style.
  win::InputDialogOptions options;
  options.owner = OwnerWindow();
  // The font and topmost style are taken only when the prompt is actually owned by the dialog's
  // window.
  if (dialogs::TDlgForm* form = dialog_.form.get(); form && options.owner == form->Window()) {
    options.font = form->DefaultFont();
    options.topmost = (GetWindowLongPtrA(form->Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  }
  bool confirmed = win::InputDialog(options, caption, prompt, value, password);
  app_.ReportEscapedExceptions();
  return confirmed;
}

bool WinHost::ExistingFullPath(const std::string& name, std::string& fullPath) {
  if (name.empty()) return false;
  // An empty name, a missing file and a directory all give false, and fullPath is left unchanged.
  DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n =
        GetFullPathNameA(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return false;
    if (n < buffer.size()) {
      fullPath.assign(buffer.data(), n);
      return true;
    }
    // When the buffer is too small, GetFullPathNameA returns the size it needs, counting the
    // terminator. For a 300-character path and a 260-byte buffer it returns 301; the retry then
    // returns 300, which fits.
    buffer.resize(n + 1);
  }
}

void WinHost::SetPriorityClass(int32_t priorityClass) {
  ::SetPriorityClass(GetCurrentProcess(), static_cast<DWORD>(priorityClass));
}

int WinHost::CompareText(std::string_view a, std::string_view b) {
  constexpr size_t kMaxLength = 0x7FFFFFFF;
  // CompareStringA takes int lengths, so longer texts go to the core's own comparison.
  if (a.size() > kMaxLength || b.size() > kMaxLength) return Host::CompareText(a, b);
  int order = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                             static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
  if (order == 0) return Host::CompareText(a, b);  // the call failed
  // Maps CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN (1, 2 and 3) to -1, 0 and 1.
  return order < CSTR_EQUAL ? -1 : (order > CSTR_EQUAL ? 1 : 0);
}

}  // namespace cv::host
