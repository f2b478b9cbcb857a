// CHECK(name;top;left;width;height;caption;state;options...): a check box, 0 unchecked,
// 1 checked, 2 greyed; CLICK raises an event when its state changes.
#include "dialogs/Elements.h"

namespace cv::dialogs {
namespace {

enum class CheckOption : uint8_t { None, Click };
constexpr auto kCheckOptions = MakeOptionWords<CheckOption>({{CheckOption::Click, "CLICK"}});

// Any state other than 1 (checked) and 2 (greyed) shows the box unchecked.
WPARAM CheckState(int32_t state) {
  return state == 1 ? BST_CHECKED : (state == 2 ? BST_INDETERMINATE : BST_UNCHECKED);
}

class CheckElement final : public DialogElement {
 public:
  explicit CheckElement(TDlgForm& form) : DialogElement(form, ElementKind::Check) {}

  bool ReadValue(std::string& value) override {
    value = State() == BST_CHECKED ? "1" : "";
    return true;
  }
  bool SetValue(const std::string& value) override {
    ChangeState(CheckState(TextToInt(value)));
    return true;
  }
  bool Clear() override {
    ChangeState(BST_UNCHECKED);
    return true;
  }
  void OnCommand(int code) override {
    // A click checks an unchecked or greyed box and unchecks a checked one.
    if (code == BN_CLICKED) ChangeState(State() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  }

  WPARAM State() const { return static_cast<WPARAM>(SendMessageA(Window(), BM_GETCHECK, 0, 0)); }
  // Sets the state; a change raises the CLICK event when the box has that option.
  void ChangeState(WPARAM state) {
    if (state == State()) return;
    SendMessageA(Window(), BM_SETCHECK, state, 0);
    if (raisesClick) Raise("CLICK");
  }

  bool raisesClick = false;
};

}  // namespace

void BuildCheck(ElementBuild& b) {
  Geometry g;
  if (!ReadGeometry(b, 180, DefaultLineHeight(b.form), g)) return;
  std::string caption = b.fields.Raw();
  int32_t state = b.fields.Numeric(0);
  auto box = std::make_unique<CheckElement>(b.form);
  box->Attach(CreateControl(b.form, "BUTTON", caption, WS_TABSTOP | BS_3STATE, 0, g,
                            b.form.NextControlId()));
  SendMessageA(box->Window(), BM_SETCHECK, CheckState(state), 0);  // no event while built
  auto& e = static_cast<CheckElement&>(AddElement(b, std::move(box), g));
  ReadOptions(b, e, kCheckOptions, [&](CheckOption) { e.raisesClick = true; });
}

}  // namespace cv::dialogs
