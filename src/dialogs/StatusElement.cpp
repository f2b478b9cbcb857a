// STATUS(name;text;style): a status panel docked to the bottom edge over the whole
// width, 18 pixels high, its text at the left in a lowered bevel.
// clang-format off
#include "dialogs/Elements.h"  // windows.h before the other Windows headers
#include <commctrl.h>
// clang-format on

namespace cv::dialogs {
namespace {

constexpr int32_t kStatusHeight = 18;

class StatusElement final : public DialogElement {
 public:
  explicit StatusElement(TDlgForm& form) : DialogElement(form, ElementKind::Status) {}

  bool SetValue(const std::string& value) override {
    SetWindowTextA(Window(), value.c_str());
    return true;
  }
  bool Clear() override { return SetValue({}); }
  void Focus() override {}
  void Dock() override {
    RECT client{};
    GetClientRect(GetParent(Window()), &client);
    int height = form().Scale(kStatusHeight);
    SetWindowPos(Window(), nullptr, 0, client.bottom - height, client.right, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
};

}  // namespace

void BuildStatus(ElementBuild& b) {
  Geometry g;
  g.name = UpperAscii(b.fields.Raw());
  if (!g.name.empty() && b.form.Find(g.name)) {
    SetError(b.in, RunError::ElementFailed);
    return;
  }
  std::string text = b.fields.Raw();
  std::string styleName = b.fields.Raw();
  auto panel = std::make_unique<StatusElement>(b.form);
  panel->Attach(CreateControl(b.form, STATUSCLASSNAMEA, text,
                              CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, g,
                              b.form.NextControlId()));
  panel->Dock();
  DialogElement& e = AddElement(b, std::move(panel), g);
  ApplyFontStyle(b, e, styleName);
}

}  // namespace cv::dialogs
