// The application object: its hidden window and title, the message loops, the quit
// request and the report of exceptions that escaped a window procedure.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "win/Application.h"
#include "win/WindowGuard.h"

namespace {

using cv::win::Application;
using cv::win::Guarded;
using cv::win::UniqueHwnd;

// A window whose handler throws for WM_USER and counts WM_USER + 1.
int counted = 0;
LRESULT CALLBACK FailingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Guarded<LRESULT>(0, [&]() -> LRESULT {
    if (message == WM_USER) throw std::runtime_error("handler failed");
    if (message == WM_USER + 1) ++counted;
    return DefWindowProcA(window, message, wParam, lParam);
  });
}

UniqueHwnd FailingWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = FailingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "CorvaneFailingWindow";
  RegisterClassA(&wc);
  return UniqueHwnd(CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    wc.hInstance, nullptr));
}

std::string WindowText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

TEST(WinApplication, HiddenWindowCarriesTheTitle) {
  Application app(GetModuleHandleA(nullptr), 0);
  ASSERT_NE(app.Window(), nullptr);
  EXPECT_FALSE(IsWindowVisible(app.Window()));
  app.SetTitle("Corvane");
  EXPECT_EQ(app.Title(), "Corvane");
  EXPECT_EQ(WindowText(app.Window()), "Corvane");
  app.SetTitle("My Script");
  EXPECT_EQ(WindowText(app.Window()), "My Script");
  // A close request to it is not a way out.
  SendMessageA(app.Window(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(app.Window()));
}

TEST(WinApplication, NewIconsReplaceTheOnesTheClassWasRegisteredWith) {
  Application app(GetModuleHandleA(nullptr), 0);
  ASSERT_NE(app.Window(), nullptr);
  HICON shared = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  app.SetIcons(cv::win::UniqueIcon(CopyIcon(shared)), cv::win::UniqueIcon(CopyIcon(shared)));
  ASSERT_NE(app.Icon(), nullptr);
  // The earlier icons are destroyed: the class must not go on naming them.
  EXPECT_EQ(GetClassLongPtrA(app.Window(), GCLP_HICON), reinterpret_cast<LONG_PTR>(app.Icon()));
  EXPECT_EQ(GetClassLongPtrA(app.Window(), GCLP_HICONSM),
            reinterpret_cast<LONG_PTR>(app.SmallIcon()));
}

TEST(WinApplication, ProcessMessagesDispatchesWhatIsWaiting) {
  Application app(GetModuleHandleA(nullptr), 0);
  UniqueHwnd window = FailingWindow();
  ASSERT_TRUE(window);
  counted = 0;
  for (int i = 0; i < 3; ++i) PostMessageA(window.get(), WM_USER + 1, 0, 0);
  app.ProcessMessages();
  EXPECT_EQ(counted, 3);
  app.ProcessMessages();
  EXPECT_EQ(counted, 3);
}

// Seconds on the performance counter since start.
double SecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now{}, frequency{};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

// As many calls as the lines of a quick loop: PollMessages reads its clock seldom then.
void PollLikeAQuickLoop(Application& app) {
  for (int i = 0; i < 200000; ++i) app.PollMessages();
}

TEST(WinApplication, PollMessagesLooksAtMostEveryFewMilliseconds) {
  Application app(GetModuleHandleA(nullptr), 0);
  UniqueHwnd window = FailingWindow();
  ASSERT_TRUE(window);
  LARGE_INTEGER start{};
  bool quick = false;
  for (int attempt = 0; attempt < 20 && !quick; ++attempt) {
    Sleep(40);
    app.PollMessages();  // after a pause it looks
    counted = 0;
    QueryPerformanceCounter(&start);
    PostMessageA(window.get(), WM_USER + 1, 0, 0);
    app.PollMessages();  // right after a look: not yet
    // A pair that the loaded machine held up for milliseconds proves nothing: again.
    quick = SecondsSince(start) < 0.002;
  }
  ASSERT_TRUE(quick);
  EXPECT_EQ(counted, 0);
  // Called as often as a quick loop's lines, it looks again within a few milliseconds
  // (the bound leaves room for a loaded machine).
  QueryPerformanceCounter(&start);
  while (counted == 0 && SecondsSince(start) < 2) app.PollMessages();
  EXPECT_EQ(counted, 1);
  EXPECT_LT(SecondsSince(start), 0.5);
}

TEST(WinApplication, PollMessagesAfterAPauseLooksAtOnce) {
  // After many quick calls the clock is read only every so many calls; a call after a
  // pause (a slow line, a wait between two calls) still looks at once.
  Application app(GetModuleHandleA(nullptr), 0);
  UniqueHwnd window = FailingWindow();
  ASSERT_TRUE(window);
  counted = 0;
  PollLikeAQuickLoop(app);
  PostMessageA(window.get(), WM_USER + 1, 0, 0);
  Sleep(40);
  app.PollMessages();
  EXPECT_EQ(counted, 1);
}

TEST(WinApplication, PollMessagesReportsAnEscapedExceptionAtTheNextCall) {
  Application app(GetModuleHandleA(nullptr), 0);
  int reports = 0;
  app.SetExceptionHandler([&] { ++reports; });
  PollLikeAQuickLoop(app);
  // An exception that escaped a callback outside the dispatch (a message sent by a
  // command, say) is reported before the next line, whatever the clock says.
  cv::win::RecordEscapedException();
  app.PollMessages();
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(cv::win::TakeEscapedException());
}

TEST(WinApplication, EscapeAlarmAsksForTheHostCallBeforeTheNextLine) {
  int32_t linesToHostCall = 16;
  {
    cv::win::EscapeAlarm alarm(linesToHostCall);
    cv::win::RecordEscapedException();
    EXPECT_EQ(linesToHostCall, 0);
    EXPECT_TRUE(cv::win::TakeEscapedException());
  }
  // Once the alarm is gone, a record touches nothing of the run it belonged to.
  linesToHostCall = 16;
  cv::win::RecordEscapedException();
  EXPECT_EQ(linesToHostCall, 16);
  EXPECT_TRUE(cv::win::TakeEscapedException());
}

TEST(WinApplication, EscapedExceptionIsReportedOnceAfterDispatch) {
  Application app(GetModuleHandleA(nullptr), 0);
  UniqueHwnd window = FailingWindow();
  ASSERT_TRUE(window);
  int reports = 0;
  counted = 0;
  app.SetExceptionHandler([&] {
    ++reports;
    // The report runs after the failing message, not inside it: later messages wait.
    EXPECT_EQ(counted, 0);
  });
  PostMessageA(window.get(), WM_USER, 0, 0);
  PostMessageA(window.get(), WM_USER + 1, 0, 0);
  app.ProcessMessages();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(counted, 1);
  app.ProcessMessages();
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(cv::win::TakeEscapedException());
}

TEST(WinApplication, ReportHandlerThatThrowsDoesNotLoop) {
  Application app(GetModuleHandleA(nullptr), 0);
  int reports = 0;
  app.SetExceptionHandler([&] {
    ++reports;
    throw std::runtime_error("report failed");
  });
  cv::win::RecordEscapedException();
  app.ReportEscapedExceptions();
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(cv::win::TakeEscapedException());
}

TEST(WinApplication, TerminateEndsTheLoopAfterWaitingMessages) {
  Application app(GetModuleHandleA(nullptr), 0);
  UniqueHwnd window = FailingWindow();
  ASSERT_TRUE(window);
  counted = 0;
  PostMessageA(window.get(), WM_USER + 1, 0, 0);
  app.Terminate();
  app.RunUntilQuit();
  EXPECT_EQ(counted, 1);
}

TEST(WinApplication, QuitSeenDuringTheRunEndsTheFinalLoopAtOnce) {
  Application app(GetModuleHandleA(nullptr), 0);
  PostQuitMessage(0);
  app.ProcessMessages();
  app.RunUntilQuit();  // returns without waiting
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

}  // namespace

#endif  // _WIN32
