// The DIALOG command with its sub-commands, @DLGTEXT, and the one dialog of the run as
// the host sees it (assignment into elements, dialog lists, the close at the end).
#include <memory>
#include <stdexcept>

#include "dialogs/DialogWords.h"
#include "dialogs/DlgForm.h"
#include "interp/Scanner.h"

namespace cv::dialogs {
namespace {

// The dialog state of the interpreter's host, which InstallDialogs made sure is a
// DialogHost.
DialogState& Layer(Interp& in) { return static_cast<DialogHost&>(*in.host).Dialog(); }

// The element a sub-command names: nullptr with error 23 when the name is no
// identifier or names no element.
DialogElement* NamedElement(Interp& in, TDlgForm& form, const std::string& name) {
  // An IsIdentifier check comes before the lookup, so a name such as "a b" or "" fails with error
  // 23 without searching the elements.
  DialogElement* e = IsIdentifier(name) ? form.Find(name) : nullptr;
  if (!e) SetError(in, RunError::BadElementName);
  return e;
}

// DIALOG CREATE,title,top,left,width,height,definition,...
void Create(Interp& in) {
  // Only one dialog can exist per run, so a second CREATE gets DialogExists.
  if (in.dialogActive) {
    SetError(in, RunError::DialogExists);
    return;
  }
  std::string title = NextParamRequired(in);
  if (HasError(in)) return;
  // ReadFourNumbers leaves top, left, width and height in in.cursor.numbers, in that order.
  ReadFourNumbers(in);
  if (HasError(in)) return;
  const int32_t top = in.cursor.numbers[0];
  const int32_t left = in.cursor.numbers[1];
  const int32_t width = in.cursor.numbers[2];
  const int32_t height = in.cursor.numbers[3];

  // The form, and so its window, is built before any element, because each definition builds its
  // control inside this window.
  auto form = std::make_unique<TDlgForm>(in, *Layer(in).app);
  HWND w = form->Window();
  if (!w) throw std::runtime_error("the dialog window could not be created");
  SetWindowTextA(w, title.c_str());
  // A negative top, for example -1, asks for a centred dialog: SWP_NOMOVE keeps the built-in
  // place, and ShowDialog centres the window on the screen unless a saved position is restored.
  const bool centred = top < 0;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (centred ? SWP_NOMOVE : 0);
  // Width and height go through the form's Scale, and the caption's height is added to the height.
  SetWindowPos(w, nullptr, left, top, form->Scale(width),
               form->Scale(height) + form->CaptionHeight(), flags);

  const auto lineCount = static_cast<int32_t>(in.scriptLines.size());
  // Definitions are read until an empty parameter. A parameter starting with "-" moves the cursor
  // to the start of the next script line, and the list continues there. On the last line it ends
  // the list instead.
  for (;;) {
    std::string definition = NextParam(in);
    if (definition.empty()) break;
    if (definition[0] == '-') {
      // The list goes on at the first character of the next line.
      if (in.lineNumber + 1 >= lineCount) break;
      ++in.lineNumber;
      in.cursor.line = in.scriptLines[static_cast<size_t>(in.lineNumber)];
      in.cursor.pos = 1;
    } else {
      BuildElement(*form, definition);
    }
    // The first error from a definition stops the list, and no further elements are built.
    if (HasError(in)) break;
  }
  if (HasError(in)) return;  // the half-built window goes with the form

  // The layer takes ownership before dialogActive is set, and any pending event is cleared, so the
  // shown dialog starts with no event waiting.
  TDlgForm& shown = *(Layer(in).form = std::move(form));
  in.dialogActive = true;
  in.pendingEvent.clear();
  shown.ShowDialog(centred);
}

void DialogCommand(Interp& in) {
  std::string word = NextParamRequired(in);
  const DialogWord op = LookupKeyword(in, word, kDialogWords);
  // CREATE is the only sub-command allowed without an active dialog. It is tested before the
  // switch, so every other case can assume Layer(in).form is set.
  if (op != DialogWord::Create && !in.dialogActive) {
    SetError(in, RunError::NoDialog);
    return;
  }
  if (op == DialogWord::Create) {
    Create(in);
    return;
  }
  TDlgForm& form = *Layer(in).form;
  switch (op) {
    case DialogWord::Title: {
      std::string title = NextParamRequired(in);
      if (!HasError(in)) SetWindowTextA(form.Window(), title.c_str());
      return;
    }
    case DialogWord::Set: {
      std::string name = NextParamRequired(in);
      std::string value = NextParam(in);
      if (HasError(in)) return;
      // AssignElement returns false both for an unknown name and for a kind whose SetValue fails,
      // and both give error 23.
      if (!AssignElement(Layer(in), name, value)) SetError(in, RunError::BadElementName);
      return;
    }
    case DialogWord::Clear:
    case DialogWord::ClearSel: {
      std::string name = NextParamRequired(in);
      if (HasError(in)) return;
      if (DialogElement* e = NamedElement(in, form, name)) {
        // ClearSel uses ClearSelection, which falls back to Clear for kinds that do not override
        // it. Kinds without Clear report error 23.
        bool done = op == DialogWord::Clear ? e->Clear() : e->ClearSelection();
        if (!done) SetError(in, RunError::BadElementName);
      }
      return;
    }
    case DialogWord::Focus:
    case DialogWord::Hide:
    case DialogWord::Enable:
    case DialogWord::Disable:
    case DialogWord::Show: {
      std::string name = NextParamRequired(in);
      // A name that is no identifier ends these sub-commands silently. Only an identifier that
      // names no element reaches error 23 in NamedElement.
      if (HasError(in) || !IsIdentifier(name)) return;
      DialogElement* e = NamedElement(in, form, name);
      if (!e) return;
      // Hide and Disable call MoveFocusFrom on the element before its state changes.
      if (op == DialogWord::Hide || op == DialogWord::Disable) form.MoveFocusFrom(*e);
      if (op == DialogWord::Focus) e->Focus();
      if (op == DialogWord::Hide || op == DialogWord::Show) e->Show(op == DialogWord::Show);
      if (op == DialogWord::Enable || op == DialogWord::Disable)
        e->Enable(op == DialogWord::Enable);
      return;
    }
    // WM_CLOSE goes through OnCloseRequest, which raises CLOSE and hides the window only when
    // stopFlag is set.
    case DialogWord::Close:
      form.RequestClose();
      return;
    case DialogWord::Cursor:
      // Only WAIT, in any case, shows the wait pointer. Any other word, or none, restores the
      // arrow.
      form.SetWaitCursor(EqualsIgnoreCase(NextParamView(in), "WAIT"));
      return;
    case DialogWord::Popup:
      form.ShowPopupAtPointer();
      return;
    default:
      // SetErrorIfNone keeps an error LookupKeyword may already have set for an unknown word.
      SetErrorIfNone(in, RunError::UnknownOperation);
      return;
  }
}

// @DLGTEXT(name): the element's value.
void DlgText(Interp& in, std::string& r) {
  if (!in.dialogActive) {
    SetError(in, RunError::NoDialog);
    return;
  }
  std::string name = NextArg(in);
  DialogElement* e = NamedElement(in, *Layer(in).form, name);
  if (e && !e->ReadValue(r)) SetError(in, RunError::BadElementName);
}

}  // namespace

TDlgForm* ActiveForm(Interp& in) { return Layer(in).form.get(); }

void InstallChooserFunctions(Interp& in);
void InstallDropFiles(Interp& in);

void InstallDialogs(Interp& in, win::Application& app) {
  // For a host that is no DialogHost, nothing is installed, which is what makes the static_cast in
  // Layer hold.
  auto* host = dynamic_cast<DialogHost*>(in.host);
  if (!host) return;
  DialogState& dialog = host->Dialog();
  dialog.app = &app;
  InstallCommand(in, Cmd::Dialog, DialogCommand);
  InstallFunction(in, Fn::DlgText, DlgText);
  InstallChooserFunctions(in);
  InstallDropFiles(in);
  // The hook captures the DialogState by reference, so that state must outlive the application's
  // message loop. A true return from PreTranslate means the message was handled.
  app.SetMessageHook([&dialog](MSG& msg) {
    TDlgForm* form = dialog.form.get();
    return form && form->PreTranslate(msg);
  });
}

bool AssignElement(DialogState& dialog, const std::string& name, const std::string& value) {
  TDlgForm* form = dialog.form.get();
  if (!form || !IsIdentifier(name)) return false;
  DialogElement* e = form->Find(name);
  return e && e->SetValue(value);
}

ListTarget* DialogList(DialogState& dialog, const std::string& name) {
  TDlgForm* form = dialog.form.get();
  DialogElement* e = form ? form->Find(name) : nullptr;
  return e ? e->AsList() : nullptr;
}

HWND DialogWindow(const DialogState& dialog) {
  TDlgForm* form = dialog.form.get();
  return form && !form->Closed() ? form->Window() : nullptr;
}

// stopFlag is set before RequestClose because OnCloseRequest returns early without it. With it
// set, the window is hidden, its position saved and dialogActive cleared before the form is
// destroyed.
void CloseDialogAtEnd(Interp& in, DialogState& dialog) {
  if (!dialog.form) return;
  in.stopFlag = true;
  if (in.dialogActive) dialog.form->SetWaitCursor(false);
  if (!dialog.form->Closed()) dialog.form->RequestClose();
  dialog.form.reset();
  in.dialogActive = false;
}

}  // namespace cv::dialogs
