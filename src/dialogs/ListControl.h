// What list boxes and combo boxes share: their items as a list of the LIST command and
// the list functions, and the element that owns such a control.
//
// Both controls keep their own items and their own sorting (LBS_SORT, CBS_SORT), so a
// sorted element keeps equal texts and orders them as the control does.  The pointer
// of the list is the control's selection; setting it selects on screen and, since the
// selection messages do not notify, raises no event.
#pragma once

#include <string>
#include <string_view>

#include "dialogs/Elements.h"

namespace cv::dialogs {

// The messages of one control class, in the same roles for both classes.
struct ListMessages {
  UINT count;
  UINT getSelection;
  UINT setSelection;
  UINT textLength;
  UINT text;
  UINT add;
  UINT insert;
  UINT remove;
  UINT reset;
};

inline constexpr ListMessages kListBoxMessages{
    LB_GETCOUNT,  LB_GETCURSEL,    LB_SETCURSEL,    LB_GETTEXTLEN,   LB_GETTEXT,
    LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
};
inline constexpr ListMessages kComboBoxMessages{
    CB_GETCOUNT,  CB_GETCURSEL,    CB_SETCURSEL,    CB_GETLBTEXTLEN, CB_GETLBTEXT,
    CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
};

// The items of a list box or combo box element.  The pointer is the selected index,
// -1 for none.
class ControlList final : public ListTarget {
 public:
  ControlList(const DialogElement& owner, const ListMessages& messages)
      : owner_(owner), m_(messages) {}

  bool IsSlot() const override { return false; }
  bool Sorted() const override { return sorted; }
  int32_t Count() const override;
  int32_t Pointer() const override;
  void SetPointer(int32_t pointer) override;
  std::string_view Item(int32_t index, std::string& scratch) const override;
  // The next item, or no selection after the last one (or on an empty list).
  void Advance() override;
  // The control's own add: at the end, or in its sorted place.
  void Add(std::string_view text) override;
  // At the selection (which then shows the new item), or at the end with none.
  bool Insert(std::string_view text) override;
  // The selected item's text, in the same place; the item stays selected.
  bool Replace(std::string_view text) override;
  // Removes the selected item and selects the one that followed it, else the new last
  // item, else nothing.
  void Delete() override;
  void Clear() override;
  void ReplaceAll(std::vector<std::string>&& items) override;

  // Removes the item at index and leaves nothing selected.
  void RemoveAt(int32_t index);
  // The selected item's text, or empty text.
  std::string SelectedText() const;

  bool sorted = false;

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void InsertAt(int32_t index, std::string_view text);

  const DialogElement& owner_;  // not owned: the element this list belongs to
  const ListMessages& m_;
};

// The options of list boxes and combo boxes; each kind's table (beside its builder)
// names the ones it takes.
enum class ListOption : uint8_t { None, Sorted, Click, PickOnly, Exit };

// A list box or combo box element: its list, and the options both kinds read.
class ListControlElement : public DialogElement {
 public:
  ListControlElement(TDlgForm& form, ElementKind kind, const ListMessages& messages)
      : DialogElement(form, kind), list_(*this, messages) {}

  ListTarget* AsList() override { return &list_; }

  // Reads the options of the kind's table: SORTED and CLICK here, the others through
  // extra(option).  They come before the control is made, since its sorting is fixed
  // then.
  template <size_t Rows, class Extra>
  void ReadListOptions(ElementBuild& b, const OptionWords<ListOption, Rows>& options,
                       Extra&& extra) {
    ReadOptions(b, *this, options, [&](ListOption option) {
      if (option == ListOption::Sorted)
        list_.sorted = true;
      else if (option == ListOption::Click)
        raisesClick_ = true;
      else
        extra(option);
    });
  }
  bool Sorted() const { return list_.sorted; }

  // Makes the control, attaches it and gives it the style's font (or the dialog's).
  void Create(ElementBuild& b, const Geometry& g, const char* className, DWORD style,
              DWORD exStyle);

 protected:
  ControlList& list() { return list_; }
  bool RaisesClick() const { return raisesClick_; }

 private:
  ControlList list_;
  bool raisesClick_ = false;
};

}  // namespace cv::dialogs
