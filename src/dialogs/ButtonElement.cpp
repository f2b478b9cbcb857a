// BUTTON(name;top;left;width;height;caption;style): a push button; the first one of
// the dialog is its default button.
#include "dialogs/Elements.h"

namespace cv::dialogs {
namespace {

// A push button whose value is its caption; only a click notification reaches the script, raised
// as "BUTTON".
class ButtonElement final : public DialogElement {
 public:
  explicit ButtonElement(TDlgForm& form) : DialogElement(form, ElementKind::Button) {}

  // Replaces the caption and reports success whatever SetWindowTextA returns.
  bool SetValue(const std::string& value) override {
    SetWindowTextA(Window(), value.c_str());
    return true;
  }
  void OnCommand(int code) override {
    if (code == BN_CLICKED) Raise("BUTTON");
  }
};

}  // namespace

void BuildButton(ElementBuild& b) {
  Geometry g;
  if (!ReadGeometry(b, 64, 24, g)) return;
  std::string caption = b.fields.Raw();
  // With no caption field, the button shows its element name.
  if (caption.empty()) caption = g.name;
  std::string styleName = b.fields.Raw();

  const int id = b.form.NextControlId();
  // Only the first button built on a form gets BS_DEFPUSHBUTTON, because the flag below is set
  // afterwards; later buttons are plain push buttons.
  const bool isDefault = !b.form.defaultButtonAssigned;
  auto button = std::make_unique<ButtonElement>(b.form);
  button->Attach(CreateControl(b.form, "BUTTON", caption,
                               WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0, g,
                               id));
  if (isDefault) {
    b.form.defaultButtonAssigned = true;
    b.form.defaultButtonId = id;
  }
  DialogElement& e = AddElement(b, std::move(button), g);
  // The font style is applied after AddElement, to the added element.
  ApplyFontStyle(b, e, styleName);
}

}  // namespace cv::dialogs
