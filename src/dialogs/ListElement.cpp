// LIST(name;top;left;width;height;options...): a list box with single selection whose
// items come from the LIST command and DIALOG SET; SORTED keeps them in order, CLICK
// raises an event when the user selects an item.
#include "dialogs/ListControl.h"

namespace cv::dialogs {
namespace {

constexpr auto kListOptions = MakeOptionWords<ListOption>({
    {ListOption::Sorted, "SORTED"},
    {ListOption::Click, "CLICK"},
});

class ListElement final : public ListControlElement {
 public:
  explicit ListElement(TDlgForm& form)
      : ListControlElement(form, ElementKind::List, kListBoxMessages) {}

  bool ReadValue(std::string& value) override {
    value = list().SelectedText();
    return true;
  }
  // The selected item takes the value in its place; with none the value is added.
  bool SetValue(const std::string& value) override {
    if (list().PointerValid())
      list().Replace(value);
    else
      list().Add(value);
    return true;
  }
  bool Clear() override {
    list().Clear();
    return true;
  }
  bool ClearSelection() override {
    if (list().PointerValid()) list().RemoveAt(list().Pointer());
    return true;
  }
  // LBN_SELCHANGE comes only from the user's mouse or keys, never from LB_SETCURSEL.
  void OnCommand(int code) override {
    if (code == LBN_SELCHANGE && RaisesClick()) Raise("CLICK");
  }
};

}  // namespace

void BuildList(ElementBuild& b) {
  Geometry g;
  if (!ReadGeometry(b, 180, 8 * DefaultLineHeight(b.form), g)) return;
  auto& e = static_cast<ListElement&>(AddElement(b, std::make_unique<ListElement>(b.form), g));
  // LBS_NOINTEGRALHEIGHT: the exact size asked for, not a whole number of items.
  const DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  e.ReadListOptions(b, kListOptions, [](ListOption) {});
  e.Create(b, g, "LISTBOX", style | (e.Sorted() ? LBS_SORT : 0), WS_EX_CLIENTEDGE);
}

}  // namespace cv::dialogs
