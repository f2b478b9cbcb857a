// The tray icon component: its hidden window, the notification record and the mouse
// messages the notification area sends.
#include "dialogs/TaskIcon.h"

#include <stdexcept>

#include "win/WindowGuard.h"

namespace cv::dialogs {
namespace {

LRESULT CALLBACK TaskIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* icon = reinterpret_cast<TTaskIcon*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == kTaskIconMessage && icon) {
    return win::Guarded<LRESULT>(0, [&] {
      icon->HandleNotification(wParam, lParam);
      return LRESULT{0};
    });
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterTaskIconClass(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  if (GetClassInfoExA(instance, kTaskIconClass, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TaskIconProc;
  wc.hInstance = instance;
  wc.lpszClassName = kTaskIconClass;
  RegisterClassExA(&wc);
}

}  // namespace

TTaskIcon::TTaskIcon(HWND owner, HINSTANCE instance) {
  RegisterTaskIconClass(instance);
  // A child with no size and without WS_VISIBLE: it only receives messages.
  window_.reset(CreateWindowExA(0, kTaskIconClass, "", owner ? WS_CHILD : 0, 0, 0, 0, 0,
                                owner ? owner : HWND_MESSAGE, nullptr, instance, this));
  if (!window_) throw std::runtime_error("could not create the tray icon's window");
}

TTaskIcon::~TTaskIcon() {
  if (active_) {
    NOTIFYICONDATAA record = Record();
    Shell_NotifyIconA(NIM_DELETE, &record);
  }
  if (window_) SetWindowLongPtrA(window_.get(), GWLP_USERDATA, 0);
}

void TTaskIcon::SetActive(bool active) {
  if (active == active_) return;
  NOTIFYICONDATAA record = Record();
  if (Shell_NotifyIconA(active ? NIM_ADD : NIM_DELETE, &record)) active_ = active;
}

void TTaskIcon::SetIcon(HICON icon) {
  if (icon == icon_.get()) return;
  icon_.reset(icon ? CopyIcon(icon) : nullptr);
  Update();
}

void TTaskIcon::SetToolTip(std::string_view tip) {
  tip = tip.substr(0, kMaxToolTip);
  if (tip == toolTip_) return;
  toolTip_.assign(tip);
  Update();
}

void TTaskIcon::SetTaskIconID(UINT id) {
  if (id == taskIconId_) return;
  // The entry is known to the notification area by window and id: the old one goes
  // and the new one comes, so that the change is seen.
  if (active_) {
    NOTIFYICONDATAA old = Record();
    Shell_NotifyIconA(NIM_DELETE, &old);
    taskIconId_ = id;
    NOTIFYICONDATAA record = Record();
    active_ = Shell_NotifyIconA(NIM_ADD, &record) != FALSE;
    return;
  }
  taskIconId_ = id;
}

void TTaskIcon::HandleNotification(WPARAM id, LPARAM mouseMessage) {
  if (id != taskIconId_) return;
  switch (mouseMessage) {
    case WM_LBUTTONUP:
      if (OnClick) OnClick(*this);
      break;
    case WM_LBUTTONDBLCLK:
      if (OnDblClick) OnDblClick(*this);
      break;
    case WM_RBUTTONUP:
      if (OnRightClick) {
        POINT p{};
        GetCursorPos(&p);
        OnRightClick(*this, MouseButton::Right, 0, p.x, p.y);
      }
      break;
    default:
      break;
  }
}

NOTIFYICONDATAA TTaskIcon::Record() const {
  NOTIFYICONDATAA record{};
  record.cbSize = kTaskIconRecordSize;
  record.hWnd = window_.get();
  record.uID = taskIconId_;
  record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record.uCallbackMessage = kTaskIconMessage;
  record.hIcon = icon_.get();
  // The 64-byte field ends with its zero: 63 characters of the tip at most.
  lstrcpynA(record.szTip, toolTip_.c_str(), static_cast<int>(kMaxToolTip));
  return record;
}

void TTaskIcon::Update() {
  if (!active_) return;
  NOTIFYICONDATAA record = Record();
  Shell_NotifyIconA(NIM_MODIFY, &record);
}

}  // namespace cv::dialogs
