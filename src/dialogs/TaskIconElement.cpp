// TASKICON(name;icon file;tool tip): a tray icon, shown at once; a left click on it
// raises NAME + "ICON".  ENABLE and DISABLE put it into the notification area and take
// it out; SET changes its tip.
#include "dialogs/Elements.h"
#include "dialogs/Picture.h"
#include "dialogs/TaskIcon.h"

namespace cv::dialogs {
namespace {

constexpr size_t kMaxToolTipField = 255;

class TaskIconElement final : public DialogElement {
 public:
  explicit TaskIconElement(TDlgForm& form)
      : DialogElement(form, ElementKind::TaskIcon), icon_(form.Window(), form.app().Instance()) {
    icon_.OnClick = [this](TTaskIcon&) { Raise("ICON"); };
  }

  TTaskIcon& Icon() { return icon_; }

  bool SetValue(const std::string& value) override {
    icon_.SetToolTip(value);
    return true;
  }
  void Focus() override {}
  void Enable(bool enabled) override { icon_.SetActive(enabled); }
  void Show(bool /*visible*/) override {}

 private:
  TTaskIcon icon_;
};

}  // namespace

void BuildTaskIcon(ElementBuild& b) {
  Geometry g;
  g.name = b.fields.Raw();
  if (!IsIdentifier(g.name)) {
    SetError(b.in, RunError::BadElementName);
    g.name.clear();
  } else if (b.form.Find(g.name)) {
    SetError(b.in, RunError::ElementFailed);
    return;
  }
  std::string iconFile = b.fields.Raw();
  std::string tip = b.fields.Raw();
  if (tip.size() > kMaxToolTipField) tip.resize(kMaxToolTipField);

  auto element = std::make_unique<TaskIconElement>(b.form);
  TTaskIcon& icon = element->Icon();
  if (iconFile.empty()) {
    icon.SetIcon(b.form.app().Icon());
  } else if (win::UniqueIcon loaded = LoadIconOrProgramIcon(ResolveFileName(b.in, iconFile))) {
    icon.SetIcon(loaded.get());
  } else {
    SetError(b.in, RunError::IconFile);  // the tray icon is shown without a picture
  }
  icon.SetToolTip(tip);
  icon.SetActive(true);
  AddElement(b, std::move(element), g);
}

}  // namespace cv::dialogs
