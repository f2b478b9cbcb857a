// The application window and the message loops.
#include "win/Application.h"

#include <algorithm>

#include "win/WindowGuard.h"
#include "win/WindowProc.h"

namespace cv::win {
namespace {

// How often the interpreter's main loop looks for messages at most: often enough that
// the dialog answers at once to the eye, seldom enough to cost nothing per line.
constexpr int64_t kPollMilliseconds = 5;
// How often PollMessages reads the clock within one such interval at most, and how many
// calls it lets pass without reading it at most: between two ticks of the tick count,
// the longest a call can be held back is that many lines.
constexpr int64_t kClockReadsPerPoll = 8;
constexpr int64_t kMaxStride = 256;

// Posted to the application window when it is activated: the main window takes the
// activation over once the activation in progress is done.
constexpr UINT kActivateMain = WM_APP + 1;
UniqueIcon LoadProgramIcon(HINSTANCE instance, int resource, int metricX, int metricY) {
  if (resource == 0) return UniqueIcon();
  return UniqueIcon(
      static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(resource), IMAGE_ICON,
                                    GetSystemMetrics(metricX), GetSystemMetrics(metricY), 0)));
}

}  // namespace

Application::Application(HINSTANCE instance, int iconResource) : instance_(instance) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  pollInterval_ = frequency.QuadPart * kPollMilliseconds / 1000;
  icon_ = LoadProgramIcon(instance, iconResource, SM_CXICON, SM_CYICON);
  smallIcon_ = LoadProgramIcon(instance, iconResource, SM_CXSMICON, SM_CYSMICON);

  WindowClass look;
  look.name = kApplicationClass;
  look.cursor = ArrowCursor();
  look.icon = icon_.get();
  look.smallIcon = smallIcon_.get();
  RegisterWindowClass<Application>(instance, look);

  // A captioned pop-up of no size in the middle of the screen: shown, it is seen only
  // as its task-bar button.
  window_.reset(
      CreateWindowExA(0, kApplicationClass, title_.c_str(),
                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                      nullptr, nullptr, instance, this));
}

Application::~Application() { DetachWindowObject(window_.get()); }

LRESULT Application::HandleMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // The run ends only by its own course; a close request to the application window
      // (from the task bar, say) is not a way out.
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && mainWindow_) PostMessageA(w, kActivateMain, 0, 0);
      break;
    case kActivateMain:
      // A minimised main window stays so: the system activates the application window
      // when the main window is minimised.
      if (GetActiveWindow() == w) ActivateMainWindow(false);
      return 0;
    case WM_SYSCOMMAND:
      // The task bar's commands for its button act on the main window.
      if (mainWindow_ && ((wParam & 0xFFF0) == SC_RESTORE || (wParam & 0xFFF0) == SC_MINIMIZE)) {
        if ((wParam & 0xFFF0) == SC_MINIMIZE && !IsIconic(mainWindow_))
          ShowWindow(mainWindow_, SW_MINIMIZE);
        else
          ActivateMainWindow(true);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(w, message, wParam, lParam);
}

void Application::ActivateMainWindow(bool restore) {
  HWND main = mainWindow_;
  if (!main || !IsWindowVisible(main)) return;
  if (IsIconic(main)) {
    if (!restore) return;
    ShowWindow(main, SW_RESTORE);
  }
  // A box the main window has open comes first.
  HWND popup = GetLastActivePopup(main);
  HWND target = popup && IsWindowVisible(popup) && IsWindowEnabled(popup) ? popup : main;
  if (IsWindowEnabled(target)) SetForegroundWindow(target);
}

void Application::ShowTaskButton(bool show) {
  if (window_) ShowWindow(window_.get(), show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void Application::SetMainWindow(HWND window) {
  mainWindow_ = window;
  if (!window) ShowTaskButton(false);
}

void Application::SetTitle(const std::string& title) {
  title_ = title;
  if (window_) SetWindowTextA(window_.get(), title_.c_str());
}

void Application::SetIcons(UniqueIcon icon, UniqueIcon smallIcon) {
  if (!icon) return;
  icon_ = std::move(icon);
  smallIcon_ = std::move(smallIcon);
  if (!window_) return;
  // The class was registered with the earlier icons, which are gone now.
  SetClassLongPtrA(window_.get(), GCLP_HICON, reinterpret_cast<LONG_PTR>(icon_.get()));
  SetClassLongPtrA(window_.get(), GCLP_HICONSM, reinterpret_cast<LONG_PTR>(smallIcon_.get()));
  SendMessageA(window_.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
  SendMessageA(window_.get(), WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(smallIcon_ ? smallIcon_.get() : icon_.get()));
}

void Application::ReportEscapedExceptions() {
  if (reporting_) return;
  reporting_ = true;
  while (TakeEscapedException()) {
    if (!exceptionHandler_) continue;
    // The handler shows a box; an exception from the report itself is dropped (recording
    // it would report it again, without end).
    try {
      exceptionHandler_();
    } catch (...) {
    }
  }
  reporting_ = false;
}

void Application::Dispatch(MSG& msg) {
  bool handled = false;
  if (messageHook_) handled = Guarded<bool>(false, [&] { return messageHook_(msg); });
  if (!handled) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  ReportEscapedExceptions();
}

void Application::PollMessagesByClock() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const int64_t now = counter.QuadPart;
  clockTick_ = GetTickCount64();
  // The next stride: as many calls as came in the target time between two reads at the
  // pace since the last read, growing at most twice at a time.
  const int64_t calls = stride_ - std::max(callsToClock_, 0);
  const int64_t elapsed = now - lastClock_;
  const int64_t target = pollInterval_ / kClockReadsPerPoll;
  int64_t next = elapsed > 0 ? calls * target / elapsed : kMaxStride;
  next = std::clamp<int64_t>(next, 1, std::min<int64_t>(2 * int64_t{stride_}, kMaxStride));
  stride_ = static_cast<int32_t>(next);
  callsToClock_ = stride_;
  lastClock_ = now;
  if (lastPoll_ != 0 && now - lastPoll_ < pollInterval_) {
    ReportEscapedExceptions();
    return;
  }
  lastPoll_ = now;
  ProcessMessages();
}

void Application::ProcessMessages() {
  ReportEscapedExceptions();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quitSeen_ = true;
      continue;
    }
    Dispatch(msg);
  }
}

void Application::RunUntilQuit() {
  ReportEscapedExceptions();
  if (quitSeen_) return;
  MSG msg;
  for (;;) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) break;  // WM_QUIT, or no queue at all
    Dispatch(msg);
  }
  quitSeen_ = true;
}

void Application::Terminate() { PostQuitMessage(0); }

}  // namespace cv::win
