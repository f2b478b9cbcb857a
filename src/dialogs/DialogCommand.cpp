// The DIALOG command with its sub-commands, @DLGTEXT, and the one dialog of the run as
// the host sees it (assignment into elements, dialog lists, the close at the end).
#include <memory>
#include <stdexcept>

#include "dialogs/DlgForm.h"
#include "interp/Scanner.h"

namespace cv::dialogs {
namespace {

// The dialog of the run and what it is built with.
struct DialogLayer {
  win::Application* app = nullptr;  // not owned
  std::unique_ptr<TDlgForm> form;
};

DialogLayer& Layer() {
  static DialogLayer layer;
  return layer;
}

// The element a sub-command names: nullptr with error 23 when the name is no
// identifier or names no element.
DialogElement* NamedElement(Interp& in, TDlgForm& form, const std::string& name) {
  DialogElement* e = IsIdentifier(name) ? form.Find(name) : nullptr;
  if (!e) SetError(in, RunError::BadElementName);
  return e;
}

// DIALOG CREATE,title,top,left,width,height,definition,...
void Create(Interp& in) {
  if (in.dialogActive) {
    SetError(in, RunError::DialogExists);
    return;
  }
  std::string title = NextParamRequired(in);
  if (in.errorCode > 0) return;
  ReadFourNumbers(in);
  if (in.errorCode > 0) return;
  const int32_t top = in.cursor.numbers[0];
  const int32_t left = in.cursor.numbers[1];
  const int32_t width = in.cursor.numbers[2];
  const int32_t height = in.cursor.numbers[3];

  auto form = std::make_unique<TDlgForm>(in, *Layer().app);
  HWND w = form->Window();
  if (!w) throw std::runtime_error("the dialog window could not be created");
  SetWindowTextA(w, title.c_str());
  const bool centred = top < 0;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (centred ? SWP_NOMOVE : 0);
  SetWindowPos(w, nullptr, left, top, form->Scale(width),
               form->Scale(height) + form->CaptionHeight(), flags);

  const auto lineCount = static_cast<int32_t>(in.scriptLines.size());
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
    if (in.errorCode > 0) break;
  }
  if (in.errorCode > 0) return;  // the half-built window goes with the form

  TDlgForm& shown = *(Layer().form = std::move(form));
  in.dialogActive = true;
  in.pendingEvent.clear();
  shown.ShowDialog(centred);
}

void DialogCommand(Interp& in) {
  std::string word = NextParamRequired(in);
  const int32_t position = word.empty() ? 0 : TablePosition(kDialogWords, UpperAscii(word));
  if (position != kCreate && !in.dialogActive) {
    SetError(in, RunError::NoDialog);
    return;
  }
  if (position == kCreate) {
    Create(in);
    return;
  }
  TDlgForm& form = *Layer().form;
  switch (position) {
    case kTitle: {
      std::string title = NextParamRequired(in);
      if (in.errorCode == 0) SetWindowTextA(form.Window(), title.c_str());
      return;
    }
    case kSet: {
      std::string name = NextParamRequired(in);
      std::string value = NextParam(in);
      if (in.errorCode > 0) return;
      if (!AssignElement(name, value)) SetError(in, RunError::BadElementName);
      return;
    }
    case kClear:
    case kClearSel: {
      std::string name = NextParamRequired(in);
      if (in.errorCode > 0) return;
      if (DialogElement* e = NamedElement(in, form, name)) {
        bool done = position == kClear ? e->Clear() : e->ClearSelection();
        if (!done) SetError(in, RunError::BadElementName);
      }
      return;
    }
    case kFocus:
    case kHide:
    case kEnable:
    case kDisable:
    case kShow: {
      std::string name = NextParamRequired(in);
      if (in.errorCode > 0 || !IsIdentifier(name)) return;
      DialogElement* e = NamedElement(in, form, name);
      if (!e) return;
      if (position == kHide || position == kDisable) form.MoveFocusFrom(*e);
      if (position == kFocus) e->Focus();
      if (position == kHide || position == kShow) e->Show(position == kShow);
      if (position == kEnable || position == kDisable) e->Enable(position == kEnable);
      return;
    }
    case kClose:
      form.RequestClose();
      return;
    case kCursor:
      form.SetWaitCursor(EqualsIgnoreCase(NextParamView(in), "WAIT"));
      return;
    case kPopup:
      form.ShowPopupAtPointer();
      return;
    default:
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
  DialogElement* e = NamedElement(in, *Layer().form, name);
  if (e && !e->ReadValue(r)) SetError(in, RunError::BadElementName);
}

}  // namespace

TDlgForm* ActiveForm() { return Layer().form.get(); }

void InstallChooserFunctions(Interp& in);
void InstallDropFiles(Interp& in);

void InstallDialogs(Interp& in, win::Application& app) {
  Layer().app = &app;
  in.commands[static_cast<size_t>(Cmd::Dialog)] = DialogCommand;
  in.functions[static_cast<size_t>(Fn::DlgText)] = DlgText;
  InstallChooserFunctions(in);
  InstallDropFiles(in);
  app.SetMessageHook([](MSG& msg) {
    TDlgForm* form = ActiveForm();
    return form && form->PreTranslate(msg);
  });
}

bool AssignElement(const std::string& name, const std::string& value) {
  TDlgForm* form = ActiveForm();
  if (!form || !IsIdentifier(name)) return false;
  DialogElement* e = form->Find(name);
  return e && e->SetValue(value);
}

ListTarget* DialogList(const std::string& name) {
  TDlgForm* form = ActiveForm();
  DialogElement* e = form ? form->Find(name) : nullptr;
  return e ? e->AsList() : nullptr;
}

HWND DialogWindow() {
  TDlgForm* form = ActiveForm();
  return form && !form->Closed() ? form->Window() : nullptr;
}

void CloseDialogAtEnd(Interp& in) {
  DialogLayer& layer = Layer();
  if (!layer.form) return;
  in.stopFlag = true;
  if (in.dialogActive) layer.form->SetWaitCursor(false);
  if (!layer.form->Closed()) layer.form->RequestClose();
  layer.form.reset();
  in.dialogActive = false;
}

}  // namespace cv::dialogs
