// What every element kind shares: ownership of its control, focus and visibility,
// fonts and colours from styles, and raising its events.
#include "dialogs/DialogElement.h"

#include "dialogs/DlgForm.h"

namespace cv::dialogs {
namespace {

// The window property that points from a control to its element.
constexpr const char* kElementProperty = "CorvaneElement";

// Entry 0 and any entry outside kColourRgb give the button-face colour. Other entries are packed
// with red in bits 16 to 23, so 0x123456 becomes RGB(0x12, 0x34, 0x56).
COLORREF EntryColour(int entry) {
  if (entry <= 0 || entry >= static_cast<int>(kColourRgb.size())) return GetSysColor(COLOR_BTNFACE);
  uint32_t rgb = kColourRgb[static_cast<size_t>(entry)];
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Recurses through every descendant, so a control with inner windows, such as a combo box's edit
// part, uses the font throughout.
void SetFontOnTree(HWND window, HFONT font) {
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SetFontOnTree(child, font);
}

}  // namespace

// The property is removed before window_ is released, so ElementOfWindow never returns an element
// that is being destroyed.
DialogElement::~DialogElement() {
  if (window_) RemovePropA(window_.get(), kElementProperty);
}

void DialogElement::Attach(win::UniqueHwnd window) {
  window_ = std::move(window);
  if (window_) SetPropA(window_.get(), kElementProperty, this);
}

void DialogElement::Focus() {
  HWND w = Window();
  if (w && IsWindowVisible(w) && IsWindowEnabled(w)) SetFocus(w);
}

void DialogElement::Enable(bool enabled) {
  if (Window()) EnableWindow(Window(), enabled ? TRUE : FALSE);
}

void DialogElement::Show(bool visible) {
  if (Window()) ShowWindow(Window(), visible ? SW_SHOW : SW_HIDE);
}

// Transparency wins over colours. The text colour is still applied, and a null brush with a
// transparent background lets the parent show through. A nullptr return sends the message to
// DefWindowProc.
HBRUSH DialogElement::OnControlColour(HDC dc) {
  if (transparent_) {
    SetBkMode(dc, TRANSPARENT);
    if (coloured_) SetTextColor(dc, textColour_);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  if (!coloured_) return nullptr;
  SetTextColor(dc, textColour_);
  SetBkColor(dc, backColour_);
  return backBrush_.get();
}

void DialogElement::ApplyFont(const DialogStyle& style) {
  bold_ = bold_ || style.attributes.bold;
  italic_ = italic_ || style.attributes.italic;
  LOGFONTA lf{};
  // Points become pixels: size 10 at 96 pixels per inch gives MulDiv(10, 96, 72) = 13, and the
  // negative height asks for that character height.
  lf.lfHeight = -MulDiv(style.size, form_.PixelsPerInch(), 72);
  lf.lfWeight = bold_ ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic_ ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  // lstrcpynA cuts a long face name to LF_FACESIZE - 1 characters plus the terminating zero.
  lstrcpynA(lf.lfFaceName, style.font.c_str(), LF_FACESIZE);
  UseFont(win::UniqueFont(CreateFontIndirectA(&lf)));
}

void DialogElement::ApplyStyle(const DialogStyle& style) {
  ApplyFont(style);
  coloured_ = true;
  textColour_ = EntryColour(style.text);
  backColour_ = EntryColour(style.background);
  // The old brush is replaced, and the control is invalidated so the new colours are painted at
  // once.
  backBrush_.reset(CreateSolidBrush(backColour_));
  if (Window()) InvalidateRect(Window(), nullptr, TRUE);
}

void DialogElement::Raise(const char* word) const {
  // Overwrites any event still pending: element "ok" raising CLICK leaves "OKCLICK".
  std::string& event = form_.interp().pendingEvent;
  event = EventName();
  event += word;
}

void DialogElement::UseFont(win::UniqueFont font) {
  // When font creation fails, the element keeps its previous font.
  if (!font) return;
  font_ = std::move(font);
  if (Window()) SetFontOnTree(Window(), font_.get());
}

HFONT DialogElement::Font() const { return font_ ? font_.get() : form_.DefaultFont(); }

DialogElement* ElementOfWindow(HWND control, HWND form) {
  // Walks up from the control through its parents, stopping at the form, so notifications from a
  // control's inner windows reach the element.
  for (HWND h = control; h && h != form; h = GetParent(h)) {
    if (auto* e = static_cast<DialogElement*>(GetPropA(h, kElementProperty))) return e;
  }
  return nullptr;
}

}  // namespace cv::dialogs
