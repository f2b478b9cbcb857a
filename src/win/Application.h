// The application object: the runtime's own window, the application title and icon,
// the message loops and the quit request.
//
// The application window has no size.  It owns the message boxes while no dialog
// exists, carries the application title and the program's icon, and gives the thread's
// message loops a window of their own.  While the script's dialog exists the window is
// shown and owns the dialog, as a Windows program's hidden main window does: the task
// bar then has one button for the program, the application window's, which shows the
// application title (the dialog keeps its own caption) and brings the dialog back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "win/Handles.h"
#include "win/WindowGuard.h"

namespace cv::win {

// The window class of the application's own window.
inline constexpr const char* kApplicationClass = "CorvaneApplication";

class Application {
 public:
  // iconResource: the program's icon in the module's resources (0 for none).
  Application(HINSTANCE instance, int iconResource);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  HINSTANCE Instance() const { return instance_; }
  // The application's own window (hidden); may be null if it could not be created.
  HWND Window() const { return window_.get(); }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);

  // The task-bar button: shown before the window it stands for is created, so that the
  // shell sees the application window shown and the new window owned by it.
  void ShowTaskButton(bool show);
  // The window the button stands for (the dialog; it must be owned by Window()), or
  // nullptr, which also takes the button away.  Activating the application window (a
  // click on the button) activates that window; a click while it is minimised, or the
  // button's restore and minimise commands, restore or minimise it.
  void SetMainWindow(HWND window);
  HWND MainWindow() const { return mainWindow_; }

  HICON Icon() const { return icon_.get(); }
  HICON SmallIcon() const { return smallIcon_.get(); }
  // Replaces the program's icon (both sizes; a missing small one is drawn from the large).
  void SetIcons(UniqueIcon icon, UniqueIcon smallIcon);

  // The handler for an exception that escaped a window procedure or other callback
  // during message dispatch.  It runs after the dispatch has returned.
  void SetExceptionHandler(std::function<void()> handler) {
    exceptionHandler_ = std::move(handler);
  }
  // A hook that sees every message the application's own loops take from the queue
  // before it is dispatched; true means handled (it goes no further).
  void SetMessageHook(std::function<bool(MSG&)> hook) { messageHook_ = std::move(hook); }

  // Hands every recorded escaped exception to the handler (never re-entered).
  void ReportEscapedExceptions();

  // Dispatches every waiting message without waiting for new ones.
  void ProcessMessages();
  // The same, at most every kPollMilliseconds, reading the clock only every few calls (a
  // stride that follows the pace of the calls) or when the tick count has moved; the whole
  // timing story is in docs/architecture.md, "Where messages are looked at".  Exceptions
  // that escaped a callback meanwhile are reported at every call.
  void PollMessages() {
    if (--callsToClock_ > 0 && GetTickCount64() == clockTick_ && !EscapedExceptionWaiting()) return;
    PollMessagesByClock();
  }
  // Waits for messages and dispatches them until the quit request (or until one was
  // seen already by ProcessMessages).
  void RunUntilQuit();
  // Asks the message loop to end.
  void Terminate();

  // The window procedure's body for the application's own window.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Dispatch(MSG& msg);
  // PollMessages once its stride has run out or the tick count has moved: reads the
  // performance counter, sets the next stride, and looks into the queue when it is due.
  void PollMessagesByClock();
  // Brings the main window (or the box it has open) to the front; restore: out of its
  // minimised state first.
  void ActivateMainWindow(bool restore);

  HINSTANCE instance_;
  UniqueHwnd window_;
  HWND mainWindow_ = nullptr;  // not owned
  std::string title_;
  UniqueIcon icon_;
  UniqueIcon smallIcon_;
  std::function<void()> exceptionHandler_;
  std::function<bool(MSG&)> messageHook_;
  bool reporting_ = false;
  bool quitSeen_ = false;
  int64_t pollInterval_ = 0;  // performance-counter ticks between two looks
  int64_t lastPoll_ = 0;      // counter at the last look (0: none yet)
  int64_t lastClock_ = 0;     // counter at the last read
  uint64_t clockTick_ = 0;    // tick count at the last read
  int32_t stride_ = 1;        // calls from one read of the counter to the next
  int32_t callsToClock_ = 1;  // calls left until the next read
};

}  // namespace cv::win
