// The tray icon component against the real notification area (Wine's Shell_TrayWnd):
// adding and removing, the tip's length, the callback message and its handlers, and the
// removal when the component goes.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/TaskIcon.h"

namespace {

using cv::dialogs::kTaskIconMessage;
using cv::dialogs::TTaskIcon;

// The notification area's own call, made behind the component's back: the system's
// answer tells whether an entry for that window and id exists.
bool RemoveDirectly(HWND window, UINT id) {
  NOTIFYICONDATAA record{};
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = window;
  record.uID = id;
  return Shell_NotifyIconA(NIM_DELETE, &record) != FALSE;
}

class WinTaskIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tray belongs to Wine's desktop process, which may still be starting.
    for (int i = 0; i < 100 && !FindWindowA("Shell_TrayWnd", nullptr); ++i) Sleep(50);
    ASSERT_NE(FindWindowA("Shell_TrayWnd", nullptr), nullptr) << "no notification area";
    icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  }
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HICON icon = nullptr;
};

TEST_F(WinTaskIcon, ActiveTwiceAddsOnceAndStateFollowsTheSystem) {
  TTaskIcon tray(nullptr, instance);
  ASSERT_NE(tray.Window(), nullptr);
  EXPECT_FALSE(tray.Active());
  tray.SetIcon(icon);
  EXPECT_NE(tray.Icon(), nullptr);
  tray.SetToolTip("twice");
  tray.SetActive(true);
  EXPECT_TRUE(tray.Active());
  // The entry exists: removing it directly succeeds once.
  EXPECT_TRUE(RemoveDirectly(tray.Window(), tray.TaskIconID()));
  // Already active: no second add, so there is nothing to remove.
  tray.SetActive(true);
  EXPECT_TRUE(tray.Active());
  EXPECT_FALSE(RemoveDirectly(tray.Window(), tray.TaskIconID()));
  // The system refuses to remove what is not there: the state stays.
  tray.SetActive(false);
  EXPECT_TRUE(tray.Active());
}

TEST_F(WinTaskIcon, AddAndRemoveThroughActive) {
  TTaskIcon tray(nullptr, instance);
  tray.SetTaskIconID(7);
  tray.SetActive(true);
  ASSERT_TRUE(tray.Active());
  tray.SetActive(false);
  EXPECT_FALSE(tray.Active());
  EXPECT_FALSE(RemoveDirectly(tray.Window(), 7));
  tray.SetActive(true);
  EXPECT_TRUE(tray.Active());
  EXPECT_TRUE(RemoveDirectly(tray.Window(), 7));
}

TEST_F(WinTaskIcon, ToolTipKeepsAtMost64Characters) {
  struct Case {
    std::string tip;
    std::string want;
  };
  const std::string seventy = std::string(60, 'a') + "bcdefghijk";
  const Case cases[] = {
      {"", ""},
      {"Tip text", "Tip text"},
      {std::string(64, 'x'), std::string(64, 'x')},
      {seventy, seventy.substr(0, 64)},
  };
  TTaskIcon tray(nullptr, instance);
  tray.SetActive(true);  // updates of the shown entry too
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    tray.SetToolTip(c.tip);
    EXPECT_EQ(tray.ToolTip(), c.want);
  }
}

TEST_F(WinTaskIcon, CallbackMessageCallsTheHandlerOfItsMouseMessage) {
  struct Case {
    WPARAM id;
    LPARAM mouse;
    int clicks, doubles, rights;
  };
  const Case cases[] = {
      {3, WM_LBUTTONUP, 1, 0, 0},   {3, WM_LBUTTONDBLCLK, 0, 1, 0}, {3, WM_RBUTTONUP, 0, 0, 1},
      {3, WM_LBUTTONDOWN, 0, 0, 0}, {3, WM_MOUSEMOVE, 0, 0, 0},     {4, WM_LBUTTONUP, 0, 0, 0},
      {0, WM_RBUTTONUP, 0, 0, 0},   {4, WM_LBUTTONDBLCLK, 0, 0, 0},
  };
  TTaskIcon tray(nullptr, instance);
  tray.SetTaskIconID(3);
  int clicks = 0, doubles = 0, rights = 0;
  TTaskIcon* sender = nullptr;
  TTaskIcon::MouseButton button = TTaskIcon::MouseButton::Left;
  tray.OnClick = [&](TTaskIcon& s) {
    ++clicks;
    sender = &s;
  };
  tray.OnDblClick = [&](TTaskIcon& s) {
    ++doubles;
    sender = &s;
  };
  tray.OnRightClick = [&](TTaskIcon& s, TTaskIcon::MouseButton b, UINT, int, int) {
    ++rights;
    sender = &s;
    button = b;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " mouse 0x" << std::hex << c.mouse);
    clicks = doubles = rights = 0;
    sender = nullptr;
    SendMessageA(tray.Window(), kTaskIconMessage, c.id, c.mouse);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(doubles, c.doubles);
    EXPECT_EQ(rights, c.rights);
    EXPECT_EQ(sender, c.clicks + c.doubles + c.rights ? &tray : nullptr);
  }
  SendMessageA(tray.Window(), kTaskIconMessage, 3, WM_RBUTTONUP);
  EXPECT_EQ(button, TTaskIcon::MouseButton::Right);
  // Another message number is not the notification area's.
  clicks = 0;
  SendMessageA(tray.Window(), kTaskIconMessage + 1, 3, WM_LBUTTONUP);
  EXPECT_EQ(clicks, 0);
  // Unassigned handlers are skipped.
  tray.OnClick = nullptr;
  SendMessageA(tray.Window(), kTaskIconMessage, 3, WM_LBUTTONUP);
}

TEST_F(WinTaskIcon, WindowIsAHiddenChildOfItsOwner) {
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               instance, nullptr);
  ASSERT_NE(owner, nullptr);
  {
    TTaskIcon tray(owner, instance);
    EXPECT_EQ(GetParent(tray.Window()), owner);
    EXPECT_FALSE(IsWindowVisible(tray.Window()));
    char name[64] = {};
    GetClassNameA(tray.Window(), name, sizeof name);
    EXPECT_STREQ(name, cv::dialogs::kTaskIconClass);
    RECT r{};
    GetWindowRect(tray.Window(), &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
  }
  DestroyWindow(owner);
}

TEST_F(WinTaskIcon, DestroyingAnActiveComponentRemovesItsIcon) {
  auto tray = std::make_unique<TTaskIcon>(nullptr, instance);
  tray->SetTaskIconID(11);
  tray->SetActive(true);
  ASSERT_TRUE(tray->Active());
  HWND window = tray->Window();
  // A second entry of the same window that the component does not know stays.
  NOTIFYICONDATAA other{};
  other.cbSize = NOTIFYICONDATAA_V1_SIZE;
  other.hWnd = window;
  other.uID = 12;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &other));
  tray.reset();
  EXPECT_FALSE(RemoveDirectly(window, 11));
  EXPECT_TRUE(RemoveDirectly(window, 12));
}

}  // namespace

#endif  // _WIN32
