// Window references, handle numbers, the shared text buffer, @SENDMSG and WaitPumping
// on real windows of the test's own.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestHost.h"
#include "desktop/WindowRefs.h"
#include "lib/CoreLibraries.h"
#include "win/Handles.h"

namespace {

using cv::win::UniqueHwnd;

constexpr const char* kClass = "CorvaneRefTest";
// TestProc is a plain callback with no object to hold state, so it counts in this global; the
// WaitPumping test sets it to 0 before posting.
int postedSeen = 0;

// Only WM_APP is counted; every message, WM_APP too, then goes to the default procedure, so the
// title messages that @SENDMSG sends are answered as for any ordinary window.
LRESULT CALLBACK TestProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) ++postedSeen;
  return DefWindowProcA(w, message, wParam, lParam);
}

// A host whose clock and message pass are the system's; it shows no boxes.
class PumpingHost final : public cv::Host {
 public:
  // Drains the thread's queue without blocking and hands each message to its window, which is how
  // a posted WM_APP reaches TestProc while WaitPumping runs.
  void ProcessMessages(cv::Interp&) override {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  void Sleep(int32_t milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }
  uint32_t TickCount() override { return GetTickCount(); }
  // Answers 1 and returns false for the input dialog without showing anything, so no test ever
  // waits on a person.
  int32_t ShowMessageBox(cv::Interp&, const std::string&, const std::string&, uint16_t,
                         cv::BoxKind) override {
    return 1;
  }
  bool ShowInputDialog(cv::Interp&, const std::string&, const std::string&, std::string&,
                       bool) override {
    return false;
  }
  std::string ApplicationTitle() override { return "Corvane"; }
  void SetApplicationTitle(const std::string&) override {}
  bool ExistingFullPath(const std::string&, std::string&) override { return false; }
};

struct Fixture {
  PumpingHost host;
  cv::Interp in{host};
  UniqueHwnd window;
  std::string title;

  Fixture() {
    cv::InstallCoreLibraries(in);
    cv::desktop::InstallWindowCommand(in);
    cv::desktop::InstallWindowFunctions(in);
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);  // a second registration fails harmlessly
    // The process number in the title lets a lookup by title find this test's window, not one made
    // by another run of the same tests.
    title = "Corvane Ref Test " + std::to_string(GetCurrentProcessId());
    // Placed at 10,20 with size 200 by 100, which the WINPOS test reads back as "10|20|200|100".
    window.reset(CreateWindowA(kClass, title.c_str(), WS_OVERLAPPEDWINDOW, 10, 20, 200, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
  }

  // The value of one function call.
  std::string Eval(const std::string& call) {
    // Each call starts from a cleared error, the first line and no stop request, runs the one-line
    // script and reads slot 10, where the assignment to %A lands.
    in.errorCode = 0;
    in.scriptLines = {"%A = " + call};
    in.lineNumber = 0;
    in.stopFlag = false;
    cv::ExecuteScript(in);
    return in.variables[10];
  }
};

TEST(WinWindowRefs, FindTargetWindowByEveryForm) {
  Fixture f;
  ASSERT_NE(f.window.get(), nullptr);
  const std::string number = std::to_string(cv::desktop::HandleNumber(f.window.get()));
  struct Case {
    std::string ref;
    bool found;
  };
  // A bare class name counts as a title and finds nothing. A title matches in capitals too. A "%"
  // must be followed by the digits of a live handle and nothing else.
  const std::vector<Case> cases = {
      {std::string("#") + kClass, true},
      {"%" + number, true},
      {f.title, true},
      {cv::UpperAscii(f.title), true},
      {kClass, false},  // a bare class name is a title
      {"%0", false},
      {"%", false},
      {"%abc", false},
      {"%" + number + "x", false},
      {"~window", false},  // no dialog
      {"", false},
      {"#", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    HWND got = cv::desktop::FindTargetWindow(f.in, c.ref);
    EXPECT_EQ(got, c.found ? f.window.get() : nullptr);
  }
  // HandleText writes "%" and the handle's number, and HandleFromNumber turns that number back
  // into the same handle.
  EXPECT_EQ(cv::desktop::HandleText(f.window.get()), "%" + number);
  EXPECT_EQ(cv::desktop::HandleFromNumber(cv::desktop::HandleNumber(f.window.get())),
            f.window.get());
}

TEST(WinWindowRefs, SharedTextBufferLiesBelow2GiBAndComesBackThroughTextToInt) {
  Fixture f;
  char* buffer = cv::desktop::SharedTextBuffer();
  ASSERT_NE(buffer, nullptr);
  const uintptr_t address = reinterpret_cast<uintptr_t>(buffer);
  // Below 0x80000000 the address fits a positive 32-bit number, so TextToInt on @STRBUF's text
  // gives back the same pointer (checked below). An argument to @STRBUF is ignored.
  EXPECT_LT(address, uintptr_t{0x80000000u});
  EXPECT_EQ(f.Eval("@STRBUF()"), std::to_string(address));
  EXPECT_EQ(f.Eval("@STRBUF(x)"), std::to_string(address));
  EXPECT_EQ(reinterpret_cast<char*>(static_cast<intptr_t>(cv::TextToInt(f.Eval("@STRBUF()")))),
            buffer);
}

TEST(WinWindowRefs, SendMsgToOwnWindowByTextAndIntoTheBuffer) {
  Fixture f;
  // A handle reaches a call through a variable (a "%" and digits in the line itself
  // would be read as a variable).
  f.in.variables[23] = "%" + std::to_string(cv::desktop::HandleNumber(f.window.get()));
  // "%N" is the variable in slot 23, set just above; the handle's text is only put in its place
  // when the line runs.
  const std::string ref = "%N";
  // Message 12 is WM_SETTEXT and answers 1. Message 13 is WM_GETTEXT with a 256-byte limit into
  // the shared buffer, and the function's value is the text it copied.
  EXPECT_EQ(f.Eval("@SENDMSG(" + ref + ",12,0,New title)"), "1");
  EXPECT_EQ(f.Eval("@WINTEXT(" + ref + ")"), "New title");
  EXPECT_EQ(f.Eval("@SENDMSG(" + ref + ",13,256,@STRBUF())"), "New title");
  // $ gives hexadecimal: WM_GETTEXTLENGTH.
  EXPECT_EQ(f.Eval("@SENDMSG(" + ref + ",$E,0,0)"), "9");
  // A text parameter is a copy of its own: the answer is the message's result.
  EXPECT_EQ(f.Eval("@SENDMSG(" + ref + ",13,5,abc)"), "4");
  // Conditions not met: nothing is sent.
  EXPECT_EQ(f.Eval("@SENDMSG(" + ref + ",12,0,)"), "");
  // A message number of 0 also counts as a condition not met, and the next line shows the title
  // untouched by either call.
  EXPECT_EQ(f.Eval("@SENDMSG(" + ref + ",0,0,x)"), "");
  EXPECT_EQ(f.Eval("@WINTEXT(" + ref + ")"), "New title");
  // A limit beyond the 256 bytes writes into the block behind them; the result stops
  // at 256 characters.
  std::string longTitle(600, 'x');
  SetWindowTextA(f.window.get(), longTitle.c_str());
  // The 600-character title is copied up to the 1000 limit (999 characters and the zero), but the
  // value read back is cut at 256; @WINTEXT still returns all 600, with no error set.
  EXPECT_EQ(f.Eval("@SENDMSG(" + ref + ",13,1000,@STRBUF())"), std::string(256, 'x'));
  EXPECT_EQ(f.Eval("@WINTEXT(" + ref + ")"), longTitle);
  EXPECT_EQ(f.in.errorCode, 0);
}

TEST(WinWindowRefs, WaitPumpingDispatchesMessagesUntilTheTimeHasPassed) {
  Fixture f;
  postedSeen = 0;
  PostMessageA(f.window.get(), WM_APP, 0, 0);
  // A wait of 0 still runs one message pass, so the message posted just before is dispatched.
  cv::desktop::WaitPumping(f.in, 0);
  EXPECT_EQ(postedSeen, 1);
  PostMessageA(f.window.get(), WM_APP, 0, 0);
  const DWORD start = GetTickCount();
  cv::desktop::WaitPumping(f.in, 60);
  const DWORD took = GetTickCount() - start;
  EXPECT_EQ(postedSeen, 2);
  // At least the 60 ms asked for; the 1000 ms ceiling leaves room for a slow machine.
  EXPECT_GE(took, 60u);
  EXPECT_LT(took, 1000u);
}

TEST(WinWindowRefs, WindowPositionLettersAndErrors) {
  Fixture f;
  f.in.variables[23] = "%" + std::to_string(cv::desktop::HandleNumber(f.window.get()));
  const std::string ref = "%N";
  // Lowercase letters work as well; S gives "1" for this shown window.
  EXPECT_EQ(f.Eval("@WINPOS(" + ref + ",ltwh)"), "10|20|200|100");
  EXPECT_TRUE(f.in.okFlag);
  EXPECT_EQ(f.Eval("@WINPOS(" + ref + ",S)"), "1");
  // An unknown letter sets BadValue, but the result still depends on order: after L it gives
  // "10|10", and first, as in "QL", it gives "-32767".
  EXPECT_EQ(f.Eval("@WINPOS(" + ref + ",LQ)"), "10|10");
  EXPECT_EQ(f.in.errorCode, cv::Code(cv::RunError::BadValue));
  EXPECT_EQ(f.Eval("@WINPOS(" + ref + ",QL)"), "-32767");
  EXPECT_EQ(f.in.errorCode, cv::Code(cv::RunError::BadValue));
  // With no letters the result is empty and okFlag is cleared.
  EXPECT_EQ(f.Eval("@WINPOS(" + ref + ")"), "");
  EXPECT_FALSE(f.in.okFlag);
  EXPECT_EQ(f.Eval("@WINCLASS(" + ref + ")"), kClass);
  // A y that is not a number gives an empty result and BadValue.
  EXPECT_EQ(f.Eval("@WINATPOINT(1,x)"), "");
  EXPECT_EQ(f.in.errorCode, cv::Code(cv::RunError::BadValue));
}

}  // namespace

#endif  // _WIN32
