// The tray icon component: its hidden window, the notification record and the mouse
// messages the notification area sends.
#include "dialogs/TaskIcon.h"

#include <stdexcept>

#include "win/WindowProc.h"

namespace cv::dialogs {

TTaskIcon::TTaskIcon(HWND owner, HINSTANCE instance) {
  win::WindowClass look;
  look.name = kTaskIconClass;
  win::RegisterWindowClass<TTaskIcon>(instance, look);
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
  win::DetachWindowObject(window_.get());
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

LRESULT TTaskIcon::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kTaskIconMessage) return DefWindowProcA(window, message, wParam, lParam);
  HandleNotification(wParam, lParam);
  return 0;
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
