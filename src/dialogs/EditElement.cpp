// EDIT(name;top;left;width;height;text;options...): a single-line edit field; PASSWORD
// masks the typing, EXIT raises an event when the field loses the keyboard focus.
#include "dialogs/Elements.h"
#include "win/WindowText.h"

namespace cv::dialogs {
namespace {

// Option ids as ReadOptions gets them from kEditOptions; None is what a word outside the table
// turns into, and MakeOptionWords refuses a row that uses it.
enum class EditOption : uint8_t { None, Password, Exit };
constexpr auto kEditOptions = MakeOptionWords<EditOption>({
    {EditOption::Password, "PASSWORD"},
    {EditOption::Exit, "EXIT"},
});

class EditElement final : public DialogElement {
 public:
  explicit EditElement(TDlgForm& form) : DialogElement(form, ElementKind::Edit) {}

  // Always succeeds: the value is the control's whole current text as win::WindowText reads it.
  bool ReadValue(std::string& value) override {
    value = win::WindowText(Window());
    return true;
  }
  bool SetValue(const std::string& value) override {
    SetWindowTextA(Window(), value.c_str());
    return true;
  }
  bool Clear() override { return SetValue({}); }
  // EN_KILLFOCUS comes each time the field loses the keyboard focus, but EXIT is raised only when
  // the EXIT option set raisesExit.
  void OnCommand(int code) override {
    if (code == EN_KILLFOCUS && raisesExit) Raise("EXIT");
  }

  bool raisesExit = false;
};

}  // namespace

void BuildEdit(ElementBuild& b) {
  Geometry g;
  // Defaults are a width of 180 and the screen's line height, both scaled in ReadGeometry; a name
  // already used ends the build here with no control made.
  if (!ReadGeometry(b, 180, DefaultLineHeight(b.form), g)) return;
  std::string text = b.fields.Raw();
  auto edit = std::make_unique<EditElement>(b.form);
  edit->Attach(CreateControl(b.form, "EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, g,
                             b.form.NextControlId()));
  // A limit of 0 lifts the edit control's default text limit.
  SendMessageA(edit->Window(), EM_SETLIMITTEXT, 0, 0);  // no limit but memory
  // The element is named and added before its options are read, so a style option works on an
  // element the form already holds.
  auto& e = static_cast<EditElement&>(AddElement(b, std::move(edit), g));
  ReadOptions(b, e, kEditOptions, [&](EditOption option) {
    switch (option) {
      case EditOption::Password:
        // InvalidateRect repaints the field so any starting text shows masked at once.
        SendMessageA(e.Window(), EM_SETPASSWORDCHAR, '*', 0);
        InvalidateRect(e.Window(), nullptr, TRUE);
        break;
      case EditOption::Exit:
        e.raisesExit = true;
        break;
      default:
        break;
    }
  });
}

}  // namespace cv::dialogs
