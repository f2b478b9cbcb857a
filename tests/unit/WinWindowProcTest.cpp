// The one window procedure of the runtime's own classes: the window's object gets its
// messages, an exception stays on our side, a window without object goes by default, a
// class is registered once; and the dialog finishes every drop it is handed.  Windows
// only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "TestHost.h"
#include "dialogs/DlgForm.h"
#include "win/Application.h"
// clang-format off
#include "win/WindowProc.h"  // windows.h before the other Windows headers
#include <shlobj.h>
// clang-format on

namespace {

using cv::win::UniqueHwnd;

constexpr const char* kProbeClass = "CorvaneProbeWindow";
constexpr UINT kThrow = WM_USER;
constexpr UINT kCount = WM_USER + 1;
constexpr LRESULT kAnswer = 42;

// Counts kCount, answers it with kAnswer, throws for kThrow.
struct Probe {
  std::vector<UINT> seen;
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kThrow) throw std::runtime_error("handler failed");
    if (message == kCount) {
      seen.push_back(message);
      return kAnswer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
};

// Any other receiver, to register the same class name a second time.
struct OtherProbe {
  LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM) { return -1; }
};

UniqueHwnd ProbeWindow(Probe* probe) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  cv::win::WindowClass look;
  look.name = kProbeClass;
  EXPECT_TRUE(cv::win::RegisterWindowClass<Probe>(instance, look));
  return UniqueHwnd(
      CreateWindowExA(0, kProbeClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, probe));
}

TEST(WinWindowProc, TheObjectGivenAtCreationGetsTheMessages) {
  Probe probe;
  UniqueHwnd window = ProbeWindow(&probe);
  ASSERT_TRUE(window);
  EXPECT_EQ(cv::win::WindowObject<Probe>(window.get()), &probe);
  EXPECT_EQ(SendMessageA(window.get(), kCount, 0, 0), kAnswer);
  EXPECT_EQ(probe.seen.size(), 1u);
}

TEST(WinWindowProc, AnExceptionIsRecordedAndAnsweredWithZero) {
  Probe probe;
  UniqueHwnd window = ProbeWindow(&probe);
  ASSERT_TRUE(window);
  EXPECT_FALSE(cv::win::TakeEscapedException());
  EXPECT_EQ(SendMessageA(window.get(), kThrow, 0, 0), 0);
  EXPECT_TRUE(cv::win::TakeEscapedException());
  // The window goes on working.
  EXPECT_EQ(SendMessageA(window.get(), kCount, 0, 0), kAnswer);
}

TEST(WinWindowProc, ADetachedWindowGoesByDefaultAndCanBeAttachedAgain) {
  Probe probe;
  UniqueHwnd window = ProbeWindow(&probe);
  ASSERT_TRUE(window);
  cv::win::DetachWindowObject(window.get());
  EXPECT_EQ(SendMessageA(window.get(), kThrow, 0, 0), 0);
  EXPECT_EQ(SendMessageA(window.get(), kCount, 0, 0), 0);
  EXPECT_TRUE(probe.seen.empty());
  EXPECT_FALSE(cv::win::TakeEscapedException());
  Probe later;
  cv::win::AttachWindowObject(window.get(), &later);
  EXPECT_EQ(SendMessageA(window.get(), kCount, 0, 0), kAnswer);
  EXPECT_EQ(later.seen.size(), 1u);
}

TEST(WinWindowProc, AClassIsRegisteredOnceAndKeepsItsFirstProcedure) {
  Probe probe;
  UniqueHwnd first = ProbeWindow(&probe);
  ASSERT_TRUE(first);
  cv::win::WindowClass look;
  look.name = kProbeClass;
  EXPECT_TRUE(cv::win::RegisterWindowClass<OtherProbe>(GetModuleHandleA(nullptr), look));
  UniqueHwnd second = ProbeWindow(&probe);
  ASSERT_TRUE(second);
  EXPECT_EQ(SendMessageA(second.get(), kCount, 0, 0), kAnswer);
}

// A drop block of the shell's layout with one file name.
HGLOBAL DropOf(const char* file) {
  const size_t nameBytes = strlen(file) + 2;  // the name's zero and the list's
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + nameBytes);
  if (!memory) return nullptr;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), file, nameBytes - 2);
  GlobalUnlock(memory);
  return memory;
}

bool Finished(HGLOBAL memory) { return GlobalSize(memory) == 0; }

TEST(WinWindowProc, TheDialogFinishesADropItDoesNotTake) {
  cvtest::Script s;
  cv::win::Application app(GetModuleHandleA(nullptr), 0);
  cv::dialogs::TDlgForm form(s.in, app);
  ASSERT_NE(form.Window(), nullptr);
  ASSERT_FALSE(form.acceptDrops);
  HGLOBAL ignored = DropOf("C:\\a.txt");
  ASSERT_NE(ignored, nullptr);
  SendMessageA(form.Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(ignored), 0);
  EXPECT_TRUE(Finished(ignored));
  EXPECT_EQ(s.in.pendingEvent, "");

  // A drop it takes waits for LIST DROPFILES; the next one replaces it.
  form.acceptDrops = true;
  HGLOBAL kept = DropOf("C:\\b.txt");
  SendMessageA(form.Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(kept), 0);
  EXPECT_FALSE(Finished(kept));
  EXPECT_EQ(s.in.pendingEvent, "DRAGDROP");
  HGLOBAL last = DropOf("C:\\c.txt");
  SendMessageA(form.Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(last), 0);
  EXPECT_TRUE(Finished(kept));
  cv::win::UniqueDrop taken = form.TakeDrop();
  EXPECT_EQ(taken.get(), reinterpret_cast<HDROP>(last));
  taken.reset();
  EXPECT_TRUE(Finished(last));
}

}  // namespace

#endif  // _WIN32
