// The application window and the message loops.
#include "win/Application.h"

#include "win/WindowGuard.h"
#include "win/WindowProc.h"

namespace cv::win {
namespace {

// How often the interpreter's main loop looks for messages at most: often enough that
// the dialog answers at once to the eye, seldom enough to cost nothing per line.
constexpr int64_t kPollMilliseconds = 5;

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

  // A captioned pop-up of no size in the middle of the screen, never shown.
  window_.reset(
      CreateWindowExA(0, kApplicationClass, title_.c_str(),
                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                      nullptr, nullptr, instance, this));
}

Application::~Application() { DetachWindowObject(window_.get()); }

LRESULT Application::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // The run ends only by its own course; a close request to the hidden window (from
      // the task bar, say) is not a way out.
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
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

void Application::PollMessages() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  if (lastPoll_ != 0 && now.QuadPart - lastPoll_ < pollInterval_) {
    ReportEscapedExceptions();
    return;
  }
  lastPoll_ = now.QuadPart;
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
