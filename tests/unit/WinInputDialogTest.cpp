// The one-line prompt as a real window under Windows (Wine here): its layout, its keys,
// its results and the owner it disables; and the guard that keeps exceptions out of the
// system's callbacks.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "win/Handles.h"
#include "win/InputDialog.h"
#include "win/Layout.h"
#include "win/Scale.h"
#include "win/WindowGuard.h"

namespace {

using namespace cv::win;

// What the test does once the prompt is open; run from a thread timer inside the
// prompt's own modal loop.
std::function<void(HWND)> onPrompt;
// Set by PromptTimer once it finds the prompt; RunPrompt clears it before each run and expects it
// afterwards, so a test whose action never ran fails instead of passing with no checks made.
bool promptSeen = false;

// EnumThreadWindows callback that returns TRUE to go on past windows of other classes and hidden
// ones; the first visible window of kInputDialogClass is written through the LPARAM pointer, and
// FALSE stops the walk.
BOOL CALLBACK FindPrompt(HWND window, LPARAM found) {
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (std::string(cls) != kInputDialogClass || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Closes a prompt that is still open long after the test acted on it, so that a key
// that does not work fails the test instead of hanging it.
bool watchdogFired = false;
// Kills its own timer first, so it acts at most once; if no prompt is open the test has already
// finished with it, otherwise it records the failure and posts WM_CLOSE, which ends the prompt as
// a cancel.
void CALLBACK Watchdog(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND prompt = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindPrompt, reinterpret_cast<LPARAM>(&prompt));
  if (!prompt) return;
  watchdogFired = true;
  PostMessageA(prompt, WM_CLOSE, 0, 0);
}

// Ticks every 20 ms and ignores ticks that come before the dialog window exists; the timer is
// killed only once the prompt is found, so the action runs once per RunPrompt.
void CALLBACK PromptTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND prompt = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindPrompt, reinterpret_cast<LPARAM>(&prompt));
  if (!prompt) return;
  KillTimer(nullptr, id);
  promptSeen = true;
  onPrompt(prompt);
}

// Timers without a window are dispatched by whatever message loop runs on this thread, here the
// prompt's modal loop inside InputDialog, which is how the action runs while InputDialog blocks;
// both timers are killed afterwards so they cannot fire during a later test.
bool RunPrompt(const InputDialogOptions& options, const std::string& prompt, std::string& value,
               bool password, std::function<void(HWND)> act) {
  onPrompt = std::move(act);
  promptSeen = false;
  watchdogFired = false;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, PromptTimer);
  UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, Watchdog);
  bool confirmed = InputDialog(options, "Caption", prompt, value, password);
  KillTimer(nullptr, timer);
  KillTimer(nullptr, watchdog);
  EXPECT_TRUE(promptSeen);
  EXPECT_FALSE(watchdogFired) << "the prompt did not close by itself";
  return confirmed;
}

// GetWindowRect gives screen coordinates; mapping the RECT's two points into the parent gives
// client coordinates, the ones the computed layout uses, and the result is left, top, width,
// height.
Box ChildBox(HWND parent, int id) {
  HWND child = GetDlgItem(parent, id);
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return Box{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Posts rather than sends, so the keys go through the modal loop like typed input; lParam 1 is a
// repeat count of 1, and 0xC0000001 also sets the previous-state and transition bits of a release.
void PressKey(HWND prompt, UINT key) {
  HWND edit = GetDlgItem(prompt, 100);
  PostMessageA(edit, WM_KEYDOWN, key, 1);
  PostMessageA(edit, WM_KEYUP, key, 0xC0000001);
}

TEST(WinInputDialog, LayoutMatchesTheComputedOne) {
  std::string value = "Fred";
  RunPrompt({}, "Your name?", value, false, [](HWND prompt) {
    RECT outer{}, client{};
    GetWindowRect(prompt, &outer);
    GetClientRect(prompt, &client);
    // The frame is the outer size less the client size, e.g. a 306-pixel window with a 300-pixel
    // client gives 6, so the expected layout is computed with the frame this system really draws.
    const int frameWidth = (outer.right - outer.left) - client.right;
    const int frameHeight = (outer.bottom - outer.top) - client.bottom;
    const InputDialogLayout l =
        LayoutInputDialog(ScreenPixelsPerInch(), frameWidth, frameHeight,
                          GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(client.right, l.clientWidth);
    EXPECT_EQ(client.bottom, l.clientHeight);
    EXPECT_EQ((Box{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top}),
              l.window);
    EXPECT_EQ(ChildBox(prompt, 100), l.edit);
    EXPECT_EQ(ChildBox(prompt, IDOK), l.ok);
    EXPECT_EQ(ChildBox(prompt, IDCANCEL), l.cancel);
    char caption[32] = {};
    GetWindowTextA(prompt, caption, sizeof caption);
    EXPECT_STREQ(caption, "Caption");
    const LONG style = GetWindowLongA(prompt, GWL_STYLE);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    HWND edit = GetDlgItem(prompt, 100);
    // The start values are an impossible selection, so a call that wrote nothing cannot pass; the
    // whole of "Fred", 0 to 4, is expected to be selected.
    DWORD from = 1, to = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 4u);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), kInputMaxLength);
    EXPECT_EQ(GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD, 0);
    // Closes the prompt so that RunPrompt can return.
    PressKey(prompt, VK_ESCAPE);
  });
}

TEST(WinInputDialog, EnterConfirmsTheEditedText) {
  std::string value = "Fred";
  bool confirmed = RunPrompt({}, "Name?", value, false, [](HWND prompt) {
    SetWindowTextA(GetDlgItem(prompt, 100), "Ann");
    PressKey(prompt, VK_RETURN);
  });
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(value, "Ann");
}

TEST(WinInputDialog, OkButtonConfirms) {
  std::string value = "x";
  bool confirmed = RunPrompt({}, "Name?", value, false, [](HWND prompt) {
    // Confirming an empty edit must give an empty value, which tells a confirm apart from a cancel
    // that keeps "x".
    SetWindowTextA(GetDlgItem(prompt, 100), "");
    PostMessageA(GetDlgItem(prompt, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(value, "");
}

TEST(WinInputDialog, EscapeCancelAndCloseKeepTheValue) {
  struct Case {
    const char* how;
    std::function<void(HWND)> act;
  };
  const Case cases[] = {
      {"escape", [](HWND p) { PressKey(p, VK_ESCAPE); }},
      {"cancel", [](HWND p) { PostMessageA(GetDlgItem(p, IDCANCEL), BM_CLICK, 0, 0); }},
      {"close box", [](HWND p) { PostMessageA(p, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::string value = "Fred";
    bool confirmed = RunPrompt({}, "Name?", value, false, [&](HWND prompt) {
      // New text is typed before each way of closing, so an unchanged "Fred" shows the typed text
      // is thrown away.
      SetWindowTextA(GetDlgItem(prompt, 100), "typed");
      c.act(prompt);
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(value, "Fred");
  }
}

TEST(WinInputDialog, PasswordShowsStars) {
  std::string value = "secret";
  bool confirmed = RunPrompt({}, "Password:", value, true, [](HWND prompt) {
    HWND edit = GetDlgItem(prompt, 100);
    EXPECT_NE(GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
    PressKey(prompt, VK_RETURN);
  });
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(value, "secret");
}

TEST(WinInputDialog, OwnerIsDisabledWhileOpen) {
  // A hidden popup window that serves only as the prompt's owner.
  UniqueHwnd owner(CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr));
  ASSERT_TRUE(owner);
  InputDialogOptions options;
  options.owner = owner.get();
  std::string value;
  RunPrompt(options, "Name?", value, false, [&](HWND prompt) {
    EXPECT_EQ(GetWindow(prompt, GW_OWNER), owner.get());
    EXPECT_FALSE(IsWindowEnabled(owner.get()));
    PressKey(prompt, VK_ESCAPE);
  });
  // Once the prompt has closed, its owner must be enabled again.
  EXPECT_TRUE(IsWindowEnabled(owner.get()));
}

TEST(WinInputDialog, QuitRequestCancelsAndIsPostedAgain) {
  std::string value = "Fred";
  // A quit request during the modal loop must end the prompt as a cancel and be posted again with
  // its code, 3, so the caller's own loop still sees it.
  bool confirmed = RunPrompt({}, "Name?", value, false, [](HWND) { PostQuitMessage(3); });
  EXPECT_FALSE(confirmed);
  MSG msg{};
  // Removing the reposted WM_QUIT also keeps it from ending a later test's loop.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

// A window procedure whose handler throws for WM_USER.
LRESULT CALLBACK ThrowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Guarded returns the fallback -5 when the handler throws and keeps a record of the exception,
  // so nothing unwinds through the system's dispatch code.
  return Guarded<LRESULT>(-5, [&]() -> LRESULT {
    if (message == WM_USER) throw std::runtime_error("handler failed");
    if (message == WM_USER + 1) return 42;
    return DefWindowProcA(window, message, wParam, lParam);
  });
}

TEST(WinWindowGuard, ExceptionBecomesARecordAndTheFallback) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ThrowingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "CorvaneGuardTest";
  RegisterClassA(&wc);
  UniqueHwnd window(CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    wc.hInstance, nullptr));
  ASSERT_TRUE(window);
  // Each escaped exception is reported once: a normal return leaves no record, the throw leaves
  // one, and taking it clears it.
  EXPECT_FALSE(TakeEscapedException());
  EXPECT_EQ(SendMessageA(window.get(), WM_USER + 1, 0, 0), 42);
  EXPECT_FALSE(TakeEscapedException());
  EXPECT_EQ(SendMessageA(window.get(), WM_USER, 0, 0), -5);
  EXPECT_TRUE(TakeEscapedException());
  EXPECT_FALSE(TakeEscapedException());

  // The raw handle is kept so that, after reset, IsWindow can show the wrapper destroyed the
  // window.
  HWND raw = window.get();
  window.reset();
  EXPECT_FALSE(IsWindow(raw));
}

}  // namespace

#endif  // _WIN32
