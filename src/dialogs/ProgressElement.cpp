// PROGRESS(name;top;left;width;height;position): a progress bar from 0 to 100.
#include <algorithm>

// clang-format off
#include "dialogs/Elements.h"  // windows.h before the other Windows headers
#include <commctrl.h>
// clang-format on

namespace cv::dialogs {
namespace {

class ProgressElement final : public DialogElement {
 public:
  explicit ProgressElement(TDlgForm& form) : DialogElement(form, ElementKind::Progress) {}

  void SetPosition(int32_t position) {
    // The bar shows a position outside the range at its nearest end.
    SendMessageA(Window(), PBM_SETPOS, static_cast<WPARAM>(std::clamp(position, 0, 100)), 0);
  }
  bool SetValue(const std::string& value) override {
    SetPosition(TextToInt(value));
    return true;
  }
  bool Clear() override {
    SetPosition(0);
    return true;
  }
};

}  // namespace

void BuildProgress(ElementBuild& b) {
  Geometry g;
  if (!ReadGeometry(b, 180, 24, g)) return;
  int32_t position = b.fields.Numeric(0);
  auto bar = std::make_unique<ProgressElement>(b.form);
  bar->Attach(CreateControl(b.form, PROGRESS_CLASSA, "", 0, 0, g, b.form.NextControlId()));
  SendMessageA(bar->Window(), PBM_SETRANGE32, 0, 100);
  bar->SetPosition(position);
  AddElement(b, std::move(bar), g);
}

}  // namespace cv::dialogs
