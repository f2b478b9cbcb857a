// The items of list box and combo box elements, through the messages of their class.
#include "dialogs/ListControl.h"

#include <algorithm>

namespace cv::dialogs {

LRESULT ControlList::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  HWND w = owner_.Window();
  return w ? SendMessageA(w, message, wParam, lParam) : -1;
}

int32_t ControlList::Count() const {
  LRESULT n = Send(m_.count);
  return n > 0 ? static_cast<int32_t>(n) : 0;
}

int32_t ControlList::Pointer() const {
  LRESULT p = Send(m_.getSelection);
  return p >= 0 ? static_cast<int32_t>(p) : -1;
}

void ControlList::SetPointer(int32_t pointer) {
  // An index outside the items (-1 included) leaves nothing selected.
  bool inside = pointer >= 0 && pointer < Count();
  Send(m_.setSelection, static_cast<WPARAM>(inside ? pointer : -1));
}

std::string_view ControlList::Item(int32_t index, std::string& scratch) const {
  LRESULT length = Send(m_.textLength, static_cast<WPARAM>(index));
  if (length <= 0) return {};
  scratch.assign(static_cast<size_t>(length) + 1, '\0');
  LRESULT got = Send(m_.text, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(scratch.data()));
  scratch.resize(got > 0 ? static_cast<size_t>(std::min<LRESULT>(got, length)) : 0);
  return scratch;
}

void ControlList::Advance() {
  int32_t next = Pointer() + 1;
  SetPointer(next < Count() ? next : -1);
}

void ControlList::Add(std::string_view text) {
  std::string copy(text);  // the control needs the terminating zero
  Send(m_.add, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

void ControlList::InsertAt(int32_t index, std::string_view text) {
  std::string copy(text);
  Send(m_.insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(copy.c_str()));
}

bool ControlList::Insert(std::string_view text) {
  int32_t at = Pointer();
  if (at < 0) {
    InsertAt(-1, text);  // at the end
    return true;
  }
  // The control moves its selection along with the item that was selected; the
  // pointer stays where it was and so shows the new item.
  InsertAt(at, text);
  SetPointer(at);
  return true;
}

bool ControlList::Replace(std::string_view text) {
  int32_t at = Pointer();
  if (at < 0) return true;
  Send(m_.remove, static_cast<WPARAM>(at));
  InsertAt(at, text);
  SetPointer(at);
  return true;
}

void ControlList::Delete() {
  int32_t at = Pointer();
  if (at < 0) return;
  Send(m_.remove, static_cast<WPARAM>(at));
  int32_t count = Count();
  SetPointer(count == 0 ? -1 : std::min(at, count - 1));
}

void ControlList::Clear() { Send(m_.reset); }

void ControlList::ReplaceAll(std::vector<std::string>&& items) {
  // One repaint for the whole list rather than one per item.
  HWND w = owner_.Window();
  if (w) SendMessageA(w, WM_SETREDRAW, FALSE, 0);
  Clear();
  for (const std::string& s : items) Send(m_.add, 0, reinterpret_cast<LPARAM>(s.c_str()));
  if (w) {
    SendMessageA(w, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(w, nullptr, TRUE);
  }
}

void ControlList::RemoveAt(int32_t index) {
  Send(m_.remove, static_cast<WPARAM>(index));
  Send(m_.setSelection, static_cast<WPARAM>(-1));
}

std::string ControlList::SelectedText() const {
  int32_t at = Pointer();
  if (at < 0) return {};
  std::string text;
  Item(at, text);
  return text;
}

void ListControlElement::Create(ElementBuild& b, const Geometry& g, const char* className,
                                DWORD style, DWORD exStyle) {
  Attach(
      CreateControl(b.form, className, std::string(), style, exStyle, g, b.form.NextControlId()));
  SendMessageA(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
}

}  // namespace cv::dialogs
