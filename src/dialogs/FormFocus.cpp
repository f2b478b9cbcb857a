// Where the dialog's keyboard may be.  A control takes the focus only while it and every
// window between it and the form are shown and enabled: a focus left inside a hidden or
// disabled element would take keys the user cannot see going anywhere, and the system's
// dialog navigation (IsDialogMessage) never finds its way out of such a group.  So HIDE
// and DISABLE move the focus on, activation gives it back only where it may be, and the
// message loop steers a key that still arrives at such a control.
#include "dialogs/DlgForm.h"
#include "dialogs/Elements.h"

namespace cv::dialogs {

bool TDlgForm::CanHoldFocus(HWND control) const {
  HWND form = Window();
  if (!control || !form) return false;
  for (HWND h = control; h != form; h = GetParent(h)) {
    if (!h) return false;  // not inside the dialog
    LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    if ((style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) return false;
  }
  return true;
}

DialogElement* TDlgForm::NextFocusable(const DialogElement* after) const {
  const size_t count = elements_.size();
  size_t start = 0;
  for (size_t i = 0; i < count; ++i)
    if (elements_[i].get() == after) start = i + 1;
  // Once round the tab order (the order of creation), the element itself last.
  for (size_t n = 0; n < count; ++n) {
    DialogElement* e = elements_[(start + n) % count].get();
    if (e != after && TakesFocus(e->Kind()) && CanHoldFocus(e->Window())) return e;
  }
  return nullptr;
}

void TDlgForm::MoveFocusFrom(const DialogElement& element) {
  HWND w = element.Window();
  if (!w) return;
  auto inside = [w](HWND h) { return h && (h == w || IsChild(w, h)); };
  // While the window is inactive the focus is only remembered: activation then finds
  // the remembered control hidden or disabled and looks for the next one itself.
  if (!inside(GetFocus())) return;
  if (DialogElement* next = NextFocusable(&element)) next->Focus();
  if (inside(GetFocus())) SetFocus(Window());
  HWND focus = GetFocus();
  lastFocus_ = focus && IsChild(Window(), focus) ? focus : nullptr;
}

bool TDlgForm::RestoreFocus() {
  if (!lastFocus_) return false;  // nothing remembered: the window itself takes it
  if (CanHoldFocus(lastFocus_)) {
    SetFocus(lastFocus_);
    return true;
  }
  // The control that had the keyboard was hidden or disabled: the next element after
  // it takes it.
  DialogElement* next = NextFocusable(ElementOfWindow(lastFocus_, Window()));
  if (!next) return false;
  next->Focus();
  HWND focus = GetFocus();
  return focus && IsChild(Window(), focus);
}

void TDlgForm::SteerKeyboard(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return;
  if (msg.hwnd == Window() || !IsChild(Window(), msg.hwnd) || CanHoldFocus(msg.hwnd)) return;
  lastFocus_ = msg.hwnd;
  if (!RestoreFocus()) SetFocus(Window());
  if (!IsChild(Window(), GetFocus())) lastFocus_ = nullptr;
  msg.hwnd = GetFocus() ? GetFocus() : Window();
}

}  // namespace cv::dialogs
