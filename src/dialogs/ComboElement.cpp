// COMBO(name;top;left;width;height;text;options...): a combo box whose edit part holds
// the text; its items come as a list box's do.  SORTED keeps them in order, LIST makes
// it a drop-down list the user can only pick from, CLICK raises an event when the user
// picks an item, EXIT when the box loses the keyboard focus.
//
// The height of the closed box is the control's own (it follows the font); the list
// drops down over about eight items.
#include "dialogs/ListControl.h"
#include "win/WindowText.h"

namespace cv::dialogs {
namespace {

constexpr auto kComboOptions = MakeOptionWords<ListOption>({
    {ListOption::Sorted, "SORTED"},
    {ListOption::PickOnly, "LIST"},
    {ListOption::Click, "CLICK"},
    {ListOption::Exit, "EXIT"},
});

constexpr int kDroppedItems = 8;

class ComboElement final : public ListControlElement {
 public:
  explicit ComboElement(TDlgForm& form)
      : ListControlElement(form, ElementKind::Combo, kComboBoxMessages) {}

  bool ReadValue(std::string& value) override {
    value = win::WindowText(Window());
    return true;
  }
  // The edit part shows the value and the items stay; the selection follows the text
  // (the item of that text, without regard to case, or none), so that the list's
  // pointer never names an item the box does not show.  A drop-down list has no edit
  // part: it shows the item it chose.
  bool SetValue(const std::string& value) override {
    LRESULT at = CB_ERR;
    if (!value.empty())
      at = SendMessageA(Window(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(value.c_str()));
    SendMessageA(Window(), CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    if (!pickOnly) SetWindowTextA(Window(), value.c_str());
    return true;
  }
  bool Clear() override { return SetValue({}); }
  // CBN_SELCHANGE comes only from the user's choice in the list, never from CB_SETCURSEL.
  void OnCommand(int code) override {
    if (code == CBN_SELCHANGE && RaisesClick()) Raise("CLICK");
    if (code == CBN_KILLFOCUS && raisesExit) Raise("EXIT");
  }

  // The closed height is the control's; the list below it shows about eight items.
  void SizeDropDown(int32_t width) {
    RECT r{};
    GetWindowRect(Window(), &r);
    LRESULT item = SendMessageA(Window(), CB_GETITEMHEIGHT, 0, 0);
    if (item <= 0) return;
    int height = (r.bottom - r.top) + kDroppedItems * static_cast<int>(item) + 2;
    SetWindowPos(Window(), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  bool pickOnly = false;
  bool raisesExit = false;
};

}  // namespace

void BuildCombo(ElementBuild& b) {
  Geometry g;
  if (!ReadGeometry(b, 180, DefaultLineHeight(b.form), g)) return;
  std::string text = b.fields.Raw();
  auto& e = static_cast<ComboElement&>(AddElement(b, std::make_unique<ComboElement>(b.form), g));
  e.ReadListOptions(b, kComboOptions, [&](ListOption option) {
    if (option == ListOption::PickOnly) e.pickOnly = true;
    if (option == ListOption::Exit) e.raisesExit = true;
  });
  DWORD style = WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL;
  style |= e.pickOnly ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
  if (e.Sorted()) style |= CBS_SORT;
  e.Create(b, g, "COMBOBOX", style, 0);
  e.SizeDropDown(g.width);
  e.SetValue(text);
}

}  // namespace cv::dialogs
