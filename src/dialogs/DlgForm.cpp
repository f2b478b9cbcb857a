// The dialog window: its class, its message router, showing and closing it, the popup
// menu, dropped files and the pointer.
#include "dialogs/DlgForm.h"

#include <commctrl.h>
#include <shellapi.h>

#include "dialogs/SavedPosition.h"
#include "win/Fonts.h"
#include "win/Scale.h"
#include "win/WindowProc.h"

namespace cv::dialogs {
namespace {

// Menu item ids of the popup menu: kMenuBase + the item's index.
constexpr UINT kMenuBase = 1000;
// The window's place before DIALOG CREATE moves it.
constexpr int kBuiltInLeft = 27;
constexpr int kBuiltInTop = 154;

HCURSOR SystemCursor(LPCSTR id) { return LoadCursorA(nullptr, id); }

void ChangeStyle(HWND window, int index, LONG_PTR remove, LONG_PTR add) {
  LONG_PTR style = GetWindowLongPtrA(window, index);
  SetWindowLongPtrA(window, index, (style & ~remove) | add);
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

TDlgForm::TDlgForm(Interp& in, win::Application& app)
    : in_(in),
      app_(app),
      pixelsPerInch_(win::ScreenPixelsPerInch()),
      captionHeight_(GetSystemMetrics(SM_CYCAPTION)),
      font_(win::CreateDefaultUiFont()) {
  // The "Hand" pointer the program carries; the system's hand when it has none.
  handCursor_.reset(
      static_cast<HCURSOR>(LoadImageA(app.Instance(), "Hand", IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)));
  clickCursor = SystemCursor(reinterpret_cast<LPCSTR>(IDC_ARROW));

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  win::WindowClass look;
  look.name = kDialogClass;
  look.cursor = win::ArrowCursor();
  look.background = COLOR_BTNFACE;
  look.style = CS_DBLCLKS;
  look.icon = app.Icon();
  look.smallIcon = app.SmallIcon();
  win::RegisterWindowClass<TDlgForm>(app.Instance(), look);
  // Owned by the application window, whose task-bar button stands for the program.
  app.ShowTaskButton(true);
  window_.reset(CreateWindowExA(WS_EX_CONTROLPARENT, kDialogClass, "Corvane",
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                kBuiltInLeft, kBuiltInTop, 0, 0, app.Window(), nullptr,
                                app.Instance(), this));
  app.SetMainWindow(window_.get());
  if (!window_) return;
  SendMessageA(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  if (app.Icon()) {
    SendMessageA(window_.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app.Icon()));
    HICON small = app.SmallIcon() ? app.SmallIcon() : app.Icon();
    SendMessageA(window_.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
}

TDlgForm::~TDlgForm() {
  if (app_.MainWindow() == window_.get()) app_.SetMainWindow(nullptr);
  elements_.clear();
  win::DetachWindowObject(window_.get());
}

DialogElement* TDlgForm::Find(std::string_view name) const {
  for (const auto& e : elements_)
    if (!e->Name().empty() && EqualsIgnoreCase(e->Name(), name)) return e.get();
  return nullptr;
}

DialogElement& TDlgForm::Add(std::unique_ptr<DialogElement> element) {
  elements_.push_back(std::move(element));
  return *elements_.back();
}

void TDlgForm::SetPopupMenu(const std::vector<std::string>& items) {
  popup_.reset(CreatePopupMenu());
  popupItems_ = items;
  if (!popup_) return;
  for (size_t i = 0; i < items.size(); ++i)
    AppendMenuA(popup_.get(), MF_STRING, kMenuBase + static_cast<UINT>(i), items[i].c_str());
}

void TDlgForm::RemoveSystemMenu() { ChangeStyle(Window(), GWL_STYLE, WS_SYSMENU, 0); }
void TDlgForm::RemoveMinimiseBox() { ChangeStyle(Window(), GWL_STYLE, WS_MINIMIZEBOX, 0); }
void TDlgForm::UseSmallCaption() { ChangeStyle(Window(), GWL_EXSTYLE, 0, WS_EX_TOOLWINDOW); }

void TDlgForm::ShowDialog(bool centred) {
  HWND w = Window();
  int show = SW_SHOWNORMAL;
  if (savePosition) {
    show = RestoreWindowPosition(w, PositionKeyPath(in_.userScriptKey));
  } else if (centred) {
    RECT r{};
    GetWindowRect(w, &r);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    SetWindowPos(w, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (acceptDrops) DragAcceptFiles(w, TRUE);
  ShowWindow(w, show);
  if (in_.stayOnTop) SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(w);
  BringWindowToTop(w);
  shown_ = true;
  if (firstFocus) firstFocus->Focus();
  // The window may be activated only later (the window manager's answer comes back
  // asynchronously); activation then gives the focus back to this control.
  HWND focus = GetFocus();
  if (focus && IsChild(w, focus)) lastFocus_ = focus;
}

void TDlgForm::RequestClose() {
  if (Window()) SendMessageA(Window(), WM_CLOSE, 0, 0);
}

void TDlgForm::ShowPopupAtPointer() {
  POINT p{};
  if (!popup_ || !GetCursorPos(&p)) return;
  SetForegroundWindow(Window());
  TrackPopupMenu(popup_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0,
                 Window(), nullptr);
  PostMessageA(Window(), WM_NULL, 0, 0);
}

void TDlgForm::SetWaitCursor(bool wait) {
  waitCursor_ = wait;
  SetCursor(SystemCursor(reinterpret_cast<LPCSTR>(wait ? IDC_WAIT : IDC_ARROW)));
}

win::UniqueDrop TDlgForm::TakeDrop() { return std::move(pendingDrop_); }

void TDlgForm::OnDropFiles(win::UniqueDrop drop) {
  // A drop that was not collected is released: only the last one can be.
  pendingDrop_ = std::move(drop);
  in_.pendingEvent = "DRAGDROP";
}

void TDlgForm::StopDrops() {
  pendingDrop_.reset();
  if (Window()) DragAcceptFiles(Window(), FALSE);
  acceptDrops = false;
}

bool TDlgForm::PreTranslate(MSG& msg) {
  if (msg.message == WM_DROPFILES && acceptDrops && msg.hwnd == Window()) {
    OnDropFiles(win::UniqueDrop(reinterpret_cast<HDROP>(msg.wParam)));
    return true;
  }
  if (!shown_ || closed_) return false;
  SteerKeyboard(msg);
  return IsDialogMessageA(Window(), &msg);
}

void TDlgForm::OnCloseRequest() {
  // Every close request is an event.
  in_.pendingEvent = "CLOSE";
  // Drops end with the first request, so does the DDE conversation; the
  // window goes only when the script is ending.
  if (acceptDrops) StopDrops();
  dde_.Terminate();
  if (!in_.stopFlag || closed_) return;
  if (savePosition) SaveWindowPosition(Window(), PositionKeyPath(in_.userScriptKey));
  in_.dialogActive = false;
  firstFocus = nullptr;
  styles_.Clear();
  closed_ = true;
  ShowWindow(Window(), SW_HIDE);
  app_.SetMainWindow(nullptr);
}

LRESULT TDlgForm::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND w = Window();
  // While CreateWindowEx has not returned yet the form is not ready for its messages.
  if (!w) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND: {
      auto control = reinterpret_cast<HWND>(lParam);
      if (!control) {
        UINT id = LOWORD(wParam);
        if (HIWORD(wParam) == 0 && id >= kMenuBase && id - kMenuBase < popupItems_.size())
          in_.pendingEvent = UpperAscii(popupItems_[id - kMenuBase]) + "MENU";
        return 0;
      }
      if (DialogElement* e = ElementOfWindow(control, w)) e->OnCommand(HIWORD(wParam));
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      if (DialogElement* e = ElementOfWindow(reinterpret_cast<HWND>(lParam), w)) {
        if (HBRUSH brush = e->OnControlColour(reinterpret_cast<HDC>(wParam)))
          return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_SIZE:
      for (auto& e : elements_) e->Dock();
      break;
    case WM_CLOSE:
      OnCloseRequest();
      return 0;
    case WM_DROPFILES: {
      // Arrives here while a modal loop other than ours runs, or after drops ended; a
      // drop the form does not keep is finished at once.
      win::UniqueDrop drop(reinterpret_cast<HDROP>(wParam));
      if (acceptDrops) OnDropFiles(std::move(drop));
      return 0;
    }
    case WM_CONTEXTMENU:
      if (popup_) {
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (lParam == -1) GetCursorPos(&p);
        TrackPopupMenu(popup_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, w,
                       nullptr);
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (waitCursor_) {
        SetCursor(SystemCursor(reinterpret_cast<LPCSTR>(IDC_WAIT)));
        return TRUE;
      }
      break;
    case DM_GETDEFID:
      return defaultButtonId ? MAKELRESULT(defaultButtonId, DC_HASDEFID) : 0;
    case WM_ACTIVATE:
      // Keeps the focused control across a switch to another window and back.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(w, focus)) lastFocus_ = focus;
      } else if (RestoreFocus()) {
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(w, message, wParam, lParam);
}

}  // namespace cv::dialogs
