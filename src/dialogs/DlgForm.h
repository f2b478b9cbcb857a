// TDlgForm: the script's one dialog window, its elements and styles, and the handlers
// that turn what the user does into events.
//
// The window is a plain top-level window of our own class (fixed border, system menu,
// minimise box, button-face background, "MS Sans Serif" 8 pt).  The message loop hands
// it to IsDialogMessage, so Tab, the arrow keys and Enter (the default button) work as
// in any Windows dialog.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/DialogElement.h"
#include "dialogs/GeometryRules.h"
#include "interp/Interp.h"
// clang-format off
#include "win/Application.h"  // windows.h before the other Windows headers
#include <shellapi.h>
#include "win/DdeClient.h"
// clang-format on

namespace cv::dialogs {

inline constexpr const char* kDialogClass = "CorvaneDialog";

class TDlgForm {
 public:
  // Creates the window (hidden) with the dialog state reset.
  TDlgForm(Interp& in, win::Application& app);
  ~TDlgForm();
  TDlgForm(const TDlgForm&) = delete;
  TDlgForm& operator=(const TDlgForm&) = delete;

  HWND Window() const { return window_.get(); }
  Interp& interp() const { return in_; }
  win::Application& app() const { return app_; }

  // --- building ------------------------------------------------------------------------
  int32_t PixelsPerInch() const { return pixelsPerInch_; }
  // A script length in pixels (OPTION SCALE).
  int32_t Scale(int32_t length) const { return ScaleLength(length, pixelsPerInch_, in_.scaleBase); }
  int32_t CaptionHeight() const { return captionHeight_; }
  HFONT DefaultFont() const { return font_.get(); }
  // A new control id (ids start at 100; the default button's id is told to
  // IsDialogMessage through DM_GETDEFID).
  int NextControlId() { return nextControlId_++; }

  // The element of that name, without regard to case; nullptr when none.
  DialogElement* Find(std::string_view name) const;
  DialogElement& Add(std::unique_ptr<DialogElement> element);

  StyleTable& Styles() { return styles_; }

  // Dialog-wide settings that definitions change.
  DialogElement* firstFocus = nullptr;  // not owned
  bool defaultButtonAssigned = false;
  int defaultButtonId = 0;
  bool acceptDrops = false;
  bool savePosition = false;
  HCURSOR clickCursor = nullptr;  // the pointer of clickable images created next
  HCURSOR HandCursor() const { return handCursor_.get(); }

  // POPUP: a new menu of these items replaces the earlier one.
  void SetPopupMenu(const std::vector<std::string>& items);
  // DLGTYPE options that change the frame.
  void RemoveSystemMenu();
  void RemoveMinimiseBox();
  void UseSmallCaption();

  // --- life ----------------------------------------------------------------------------
  // The first show: centred (or where it was placed), the remembered position, drops,
  // the topmost state, the focus.
  void ShowDialog(bool centred);
  // A close request, as the close box makes it.
  void RequestClose();
  // True once the window closed for good (the request came while the script ended).
  bool Closed() const { return closed_; }
  // DIALOG POPUP: the popup menu at the pointer, if there is one.
  void ShowPopupAtPointer();
  // DIALOG CURSOR: the hourglass over the whole application, or the normal pointer.
  void SetWaitCursor(bool wait);
  bool WaitCursor() const { return waitCursor_; }

  // The drop that has not been collected (LIST DROPFILES takes it and releases it).
  win::UniqueDrop TakeDrop();
  // The file name @FILEDLG remembers while the window exists.
  std::string& FileDialogName() { return fileDialogName_; }
  // The DDE conversation of the DDE command and @DDEITEM; ended by every close request.
  win::DdeClient& Dde() { return dde_; }

  // Message-loop hook: the dropped-files notification and keyboard navigation.  True
  // when the message was handled.
  bool PreTranslate(MSG& msg);

  // --- the keyboard (FormFocus.cpp) ----------------------------------------------------
  // HIDE and DISABLE: a focus inside the element moves on to the next element that can
  // take it, or to the window.  Called while the element is still shown and enabled.
  void MoveFocusFrom(const DialogElement& element);
  // Activation: the focus goes back to the control that had it if that may still hold
  // it, else to the next element that can take it.  False when none took it.
  bool RestoreFocus();

  // The window procedure's body.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void OnCloseRequest();
  void OnDropFiles(win::UniqueDrop drop);
  void StopDrops();
  // The control and every window between it and the form are shown and enabled.
  bool CanHoldFocus(HWND control) const;
  // The element after that one in the tab order that can take the focus, or nullptr.
  DialogElement* NextFocusable(const DialogElement* after) const;
  // A key for a control that may not hold the focus goes where the focus moves instead.
  void SteerKeyboard(MSG& msg);

  Interp& in_;             // not owned
  win::Application& app_;  // not owned
  int32_t pixelsPerInch_;
  int32_t captionHeight_;
  win::UniqueFont font_;
  win::UniqueCursor handCursor_;
  win::UniqueMenu popup_;
  std::vector<std::string> popupItems_;
  win::UniqueDrop pendingDrop_;
  std::string fileDialogName_;
  win::DdeClient dde_;
  StyleTable styles_;
  bool waitCursor_ = false;
  bool closed_ = false;
  bool shown_ = false;
  HWND lastFocus_ = nullptr;
  int nextControlId_ = 100;
  // Declared last so that the elements (and their controls) go before the window.
  win::UniqueHwnd window_;
  std::vector<std::unique_ptr<DialogElement>> elements_;
};

// --- the one dialog of the run -----------------------------------------------------------

// The run's dialog and the application it is built in.
struct DialogState {
  win::Application* app = nullptr;  // not owned
  std::unique_ptr<TDlgForm> form;
};

// A host that keeps the run's dialog: the Windows runtime's host holds the one
// DialogState.  The dialog handlers are installed only into an interpreter whose host is
// one, and reach the state through it.
class DialogHost : public Host {
 public:
  virtual DialogState& Dialog() = 0;
};

// The dialog of the interpreter's host (shown and not yet freed), or nullptr.
TDlgForm* ActiveForm(Interp& in);

// Installs DIALOG, @DLGTEXT, @FILEDLG, @DIRDLG and LIST DROPFILES, and the message
// loop's hook, when the interpreter's host is a DialogHost (otherwise nothing).
void InstallDialogs(Interp& in, win::Application& app);

// The host's side: PARSE and assignment into elements, dialog lists, the owner of boxes
// and the close at the end of the run.
bool AssignElement(DialogState& dialog, const std::string& name, const std::string& value);
ListTarget* DialogList(DialogState& dialog, const std::string& name);
HWND DialogWindow(const DialogState& dialog);
void CloseDialogAtEnd(Interp& in, DialogState& dialog);

// Builds one element definition into the form (ElementFactory.cpp).
void BuildElement(TDlgForm& form, const std::string& definition);

}  // namespace cv::dialogs
