// TEXT(name;top;left;width;height;text;option): a static text.  Width 0 sizes it to its
// text (again whenever the text changes); a height of 30 pixels or more wraps it.  The
// option is a style (with its alignment) or TRANSPARENT.
#include "dialogs/Elements.h"
#include "win/Fonts.h"
#include "win/WindowText.h"

namespace cv::dialogs {
namespace {

// TRANSPARENT is the only option word, so it is the only word that reaches the callback in
// BuildText.
enum class TextOption : uint8_t { None, Transparent };
constexpr auto kTextOptions =
    MakeOptionWords<TextOption>({{TextOption::Transparent, "TRANSPARENT"}});

// Compared with the geometry's height: 30 or more gives a wrapping text, and anything lower stays
// on one line.
constexpr int32_t kWrapHeight = 30;

class TextElement final : public DialogElement {
 public:
  TextElement(TDlgForm& form, bool autoSize, bool wraps)
      : DialogElement(form, ElementKind::Text), autoSize_(autoSize), wraps_(wraps) {}

  // The text is set first so FitToText measures the new string. The parent is redrawn last,
  // because a transparent control does not erase its old text.
  bool SetValue(const std::string& value) override {
    SetWindowTextA(Window(), value.c_str());
    FitToText();
    if (transparent_) RedrawBehind();
    return true;
  }
  bool Clear() override { return SetValue({}); }
  void Focus() override {}
  HWND ReferenceWindow() const override { return nullptr; }

  // The base class applies the style first; FitToText then measures with the font that is now
  // current.
  void ApplyStyle(const DialogStyle& style) override {
    DialogElement::ApplyStyle(style);
    SetAlignment(style.attributes.alignment);
    FitToText();
  }

  void MakeTransparent() {
    transparent_ = true;
    SetWindowLongPtrA(Window(), GWL_EXSTYLE,
                      GetWindowLongPtrA(Window(), GWL_EXSTYLE) | WS_EX_TRANSPARENT);
  }

  // Width 0: the text's own size (one line).
  void FitToText() {
    if (!autoSize_) return;
    // The text is measured as a single line with the control's current font and text.
    SIZE size = win::MeasureText(Font(), win::WindowText(Window()));
    RECT r{};
    GetWindowRect(Window(), &r);
    // A wrapping text keeps its height and takes only the width; for example, width 0 and height
    // 40 keep 40 pixels. A non-wrapping text takes the measured line height.
    int height = wraps_ ? r.bottom - r.top : size.cy;
    SetWindowPos(Window(), nullptr, 0, 0, size.cx, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

 private:
  void SetAlignment(Alignment alignment) {
    // The type bits are cleared before the alignment is set. Left alignment keeps the choice made
    // at creation: SS_LEFT when wrapping and SS_LEFTNOWORDWRAP otherwise.
    LONG_PTR style = GetWindowLongPtrA(Window(), GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
    style |= alignment == Alignment::Right    ? SS_RIGHT
             : alignment == Alignment::Centre ? SS_CENTER
             : wraps_                         ? SS_LEFT
                                              : SS_LEFTNOWORDWRAP;
    SetWindowLongPtrA(Window(), GWL_STYLE, style);
    InvalidateRect(Window(), nullptr, TRUE);
  }
  // A transparent text shows the window through it: the old text must go first.
  void RedrawBehind() {
    RECT r{};
    GetWindowRect(Window(), &r);
    // The control's screen rectangle is turned into the parent's client coordinates, two points
    // making up the RECT, before that area is invalidated.
    MapWindowPoints(nullptr, GetParent(Window()), reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(GetParent(Window()), &r, TRUE);
  }

  bool autoSize_;
  bool wraps_;
};

}  // namespace

void BuildText(ElementBuild& b) {
  Geometry g;
  // When the geometry cannot be read, nothing is created.
  if (!ReadGeometry(b, 0, DefaultLineHeight(b.form), g)) return;
  std::string text = b.fields.Raw();
  std::string option = b.fields.Raw();
  // For example, TEXT(x;10;10;0;40;...) is both sized to its text (width 0) and wrapping (40 >=
  // 30).
  const bool autoSize = g.width == 0;
  const bool wraps = g.height >= kWrapHeight;
  auto label = std::make_unique<TextElement>(b.form, autoSize, wraps);
  label->Attach(CreateControl(b.form, "STATIC", text, wraps ? SS_LEFT : SS_LEFTNOWORDWRAP, 0, g,
                              b.form.NextControlId()));
  // Fitting happens once at creation; after that, SetValue and ApplyStyle fit again.
  label->FitToText();
  auto& e = static_cast<TextElement&>(AddElement(b, std::move(label), g));
  ReadOption(b, e, option, kTextOptions, [&](TextOption) { e.MakeTransparent(); });
}

}  // namespace cv::dialogs
