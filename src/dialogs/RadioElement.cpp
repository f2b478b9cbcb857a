// RADIO(name;top;left;width;height;caption;items;selected item;options...): a framed
// group titled with the caption, one radio button per "|"-separated item, one below the
// other.  Height 0 gives 18 pixels per item and one more for the caption.  CLICK raises
// an event whenever the selection moves to another item (by the user or by SET).
//
// The group is a container window of our own class (WS_EX_CONTROLPARENT, so Tab and the
// arrow keys reach its items) holding a group box as the frame and the radio buttons.
// The items' notifications go straight to the element; their colour requests go to the
// form, which hands them to the element so that a style colours items and frame alike.
#include <algorithm>
#include <vector>

#include "dialogs/Elements.h"
#include "win/WindowProc.h"

namespace cv::dialogs {
namespace {

enum class RadioOption : uint8_t { None, Click };
constexpr auto kRadioOptions = MakeOptionWords<RadioOption>({{RadioOption::Click, "CLICK"}});

constexpr const char* kRadioGroupClass = "CorvaneRadioGroup";
constexpr int32_t kUnscaledItemHeight = 18;
constexpr int kNoItem = -1;
// The items' place inside the frame.
constexpr int kItemLeft = 8;
constexpr int kItemRightMargin = 4;
constexpr int kFrameBottom = 4;

class RadioElement final : public DialogElement {
 public:
  explicit RadioElement(TDlgForm& form) : DialogElement(form, ElementKind::Radio) {}
  ~RadioElement() override { win::DetachWindowObject(Window()); }

  // Creates the frame and one button per item inside the container, then lays them out.
  void Fill(const std::string& caption, std::vector<std::string> items) {
    HINSTANCE instance = form().app().Instance();
    HFONT font = form().DefaultFont();
    win::AttachWindowObject(Window(), this);
    frame_ = CreateWindowExA(0, "BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0,
                             0, 0, 0, Window(), nullptr, instance, nullptr);
    SendMessageA(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (size_t i = 0; i < items.size(); ++i) {
      DWORD style =
          WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
      HWND button =
          CreateWindowExA(0, "BUTTON", items[i].c_str(), style, 0, 0, 0, 0, Window(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), instance, nullptr);
      SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      buttons_.push_back(button);
    }
    items_ = std::move(items);
    Layout();
  }

  bool ReadValue(std::string& value) override {
    value = selected_ == kNoItem ? std::string() : items_[static_cast<size_t>(selected_)];
    return true;
  }
  bool SetValue(const std::string& value) override {
    Select(Match(value), true);
    return true;
  }
  bool Clear() override {
    Select(kNoItem, false);
    return true;
  }
  // The selected item (else the first) gets the keyboard.  An auto radio button that
  // gets the focus checks itself and reports a click; focusing by the program must not
  // change the selection, so that is undone.
  void Focus() override {
    if (!IsWindowVisible(Window()) || !IsWindowEnabled(Window()) || buttons_.empty()) return;
    focusing_ = true;
    SetFocus(buttons_[static_cast<size_t>(std::max(selected_, 0))]);
    focusing_ = false;
    Select(selected_, false);
  }
  // The frame and every item follow the group, so that a disabled group is drawn greyed
  // and the dialog's arrow-key navigation passes its items by.
  void Enable(bool enabled) override {
    DialogElement::Enable(enabled);
    if (frame_) EnableWindow(frame_, enabled ? TRUE : FALSE);
    for (HWND button : buttons_) EnableWindow(button, enabled ? TRUE : FALSE);
  }
  void ApplyStyle(const DialogStyle& style) override {
    DialogElement::ApplyStyle(style);
    Layout();  // the caption's height follows the font
  }

  // The first item equal to text without regard to case, or kNoItem.
  int Match(const std::string& text) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (EqualsIgnoreCase(items_[i], text)) return static_cast<int>(i);
    return kNoItem;
  }

  // Checks that item alone (kNoItem: none).  With raise, a move to another item raises
  // CLICK when the group has that option; taking the selection away raises nothing.
  void Select(int item, bool raise) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
      WPARAM state = static_cast<int>(i) == item ? BST_CHECKED : BST_UNCHECKED;
      SendMessageA(buttons_[i], BM_SETCHECK, state, 0);
    }
    const int old = selected_;
    selected_ = item;
    if (raise && raisesClick && item != kNoItem && item != old) Raise("CLICK");
  }

  bool raisesClick = false;

  // The container's window procedure body.
  LRESULT HandleMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_COMMAND: {
        int code = HIWORD(wParam);
        if (code == BN_CLICKED) OnItemClicked(reinterpret_cast<HWND>(lParam));
        return 0;
      }
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORBTN:
        return SendMessageA(GetParent(w), message, wParam, lParam);
      case WM_ERASEBKGND:
        if (coloured_) {
          RECT r{};
          GetClientRect(w, &r);
          FillRect(reinterpret_cast<HDC>(wParam), &r, backBrush_.get());
          return 1;
        }
        break;
      case WM_SETFOCUS:
        Focus();
        return 0;
      case WM_SIZE:
        Layout();
        return 0;
      default:
        break;
    }
    return DefWindowProcA(w, message, wParam, lParam);
  }

 private:
  void OnItemClicked(HWND button) {
    if (focusing_) return;
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    // The button has checked itself; the element's own record follows.
    Select(static_cast<int>(it - buttons_.begin()), true);
  }

  // The frame fills the container; the items share the room below its caption evenly.
  void Layout() {
    RECT r{};
    GetClientRect(Window(), &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (frame_) MoveWindow(frame_, 0, 0, width, height, TRUE);
    if (buttons_.empty()) return;
    const int top = CaptionHeight() + 1;
    const int room = std::max(0, height - top - kFrameBottom);
    const int count = static_cast<int>(buttons_.size());
    const int itemHeight = room / count;
    const int first = top + (room % count) / 2;
    const int itemWidth = std::max(0, width - kItemLeft - kItemRightMargin);
    for (int i = 0; i < count; ++i)
      MoveWindow(buttons_[static_cast<size_t>(i)], kItemLeft, first + i * itemHeight, itemWidth,
                 itemHeight, TRUE);
  }

  int CaptionHeight() const {
    win::ScreenDc dc;
    win::SelectObjectScope font(dc.get(), Font());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc.get(), &tm);
    return tm.tmHeight;
  }

  std::vector<std::string> items_;
  // Children of the container, destroyed with it.
  HWND frame_ = nullptr;       // not owned
  std::vector<HWND> buttons_;  // not owned
  int selected_ = kNoItem;
  bool focusing_ = false;
};

void RegisterRadioGroupClass(HINSTANCE instance) {
  win::WindowClass look;
  look.name = kRadioGroupClass;
  look.cursor = win::ArrowCursor();
  look.background = COLOR_BTNFACE;
  win::RegisterWindowClass<RadioElement>(instance, look);
}

}  // namespace

void BuildRadio(ElementBuild& b) {
  Geometry g;
  if (!ReadGeometry(b, 80, 0, g)) return;
  std::string caption = b.fields.Raw();
  std::vector<std::string> items = SplitItems(b.fields.Raw());
  std::string selected = b.fields.Raw();
  if (g.height == 0) g.height = kUnscaledItemHeight * (static_cast<int32_t>(items.size()) + 1);

  RegisterRadioGroupClass(b.form.app().Instance());
  auto group = std::make_unique<RadioElement>(b.form);
  group->Attach(CreateControl(b.form, kRadioGroupClass, caption, 0, WS_EX_CONTROLPARENT, g,
                              b.form.NextControlId()));
  group->Fill(caption, std::move(items));
  group->Select(group->Match(selected), false);  // no event while built
  auto& e = static_cast<RadioElement&>(AddElement(b, std::move(group), g));
  ReadOptions(b, e, kRadioOptions, [&](RadioOption) { e.raisesClick = true; });
}

}  // namespace cv::dialogs
