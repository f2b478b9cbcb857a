// TTaskIcon: an icon with a tool tip in the notification area, and the mouse actions on
// it.
//
// The component has a window of its own, of the class kTaskIconClass: a child of its
// owner with no size that is never seen (a message-only window when there is no owner).
// The notification area sends it kTaskIconMessage with the icon's id in wParam and the
// mouse message in lParam; messages for another id are ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// clang-format off
#include "win/Handles.h"  // windows.h before the other Windows headers
#include <shellapi.h>
// clang-format on

namespace cv::dialogs {

inline constexpr const char* kTaskIconClass = "CorvaneTaskIcon";
inline constexpr UINT kTaskIconMessage = 0x0400;

// The record handed to the notification area is the first, ANSI form of the system's
// notification-icon record: size, window, id, flags, callback message, icon, 64-byte tip.
inline constexpr DWORD kTaskIconRecordSize = NOTIFYICONDATAA_V1_SIZE;
#ifndef _WIN64
static_assert(kTaskIconRecordSize == 88, "the ANSI notification-icon record is 88 bytes");
#endif

class TTaskIcon {
 public:
  static constexpr size_t kMaxToolTip = 64;

  enum class MouseButton : uint8_t { Left, Right, Middle };
  using NotifyHandler = std::function<void(TTaskIcon& sender)>;
  using MouseHandler =
      std::function<void(TTaskIcon& sender, MouseButton button, UINT shift, int x, int y)>;

  // The component with an empty icon, not yet in the notification area.  owner may be
  // nullptr.
  TTaskIcon(HWND owner, HINSTANCE instance);
  // Removes the icon from the notification area while it is there.
  ~TTaskIcon();
  TTaskIcon(const TTaskIcon&) = delete;
  TTaskIcon& operator=(const TTaskIcon&) = delete;

  // True while the icon is in the notification area.  Adding and removing change it
  // only when the system accepts the request.
  bool Active() const { return active_; }
  void SetActive(bool active);

  // The picture shown (owned: a copy of what SetIcon was given).
  HICON Icon() const { return icon_.get(); }
  void SetIcon(HICON icon);

  // At most 64 characters; the notification area shows at most 63 of them.
  const std::string& ToolTip() const { return toolTip_; }
  void SetToolTip(std::string_view tip);

  UINT TaskIconID() const { return taskIconId_; }
  void SetTaskIconID(UINT id);

  // The window the notification area talks to.
  HWND Window() const { return window_.get(); }

  NotifyHandler OnClick;      // left button released
  NotifyHandler OnDblClick;   // left button double-clicked
  MouseHandler OnRightClick;  // right button released, at the pointer's screen place

  // The window procedure's body: kTaskIconMessage goes to HandleNotification.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void HandleNotification(WPARAM id, LPARAM mouseMessage);

 private:
  NOTIFYICONDATAA Record() const;
  // Updates the entry while it is shown; a refused update is ignored.
  void Update();

  bool active_ = false;
  win::UniqueIcon icon_;
  std::string toolTip_;
  UINT taskIconId_ = 0;
  win::UniqueHwnd window_;
};

}  // namespace cv::dialogs
