// WINDOW operation, window reference [, arguments]: show states, place, close, keys,
// text and clicks for any window of the desktop.
#include <string>

#include "desktop/CompletionTable.h"
#include "desktop/SendKeys.h"
#include "desktop/WindowRefs.h"
#include "desktop/WindowRules.h"
#include "interp/Scanner.h"

namespace cv::desktop {
namespace {

// WM_CLOSE to a window of another thread is sent with a completion callback and the
// script's own messages keep running until the owner has handled it (a "save changes?"
// box of the owner may take long); a window that goes away meanwhile ends the wait.
// Our own windows get it directly.  The callback carries the request's id: one that
// arrives after its wait ended marks nothing (the table is static, so it still exists).
CompletionTable closeRequests;

void CALLBACK CloseHandled(HWND, UINT, ULONG_PTR id, LRESULT) { closeRequests.Complete(id); }

void SendCloseRequest(Interp& in, HWND window) {
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
    SendMessageA(window, WM_CLOSE, 0, 0);
    return;
  }
  const uintptr_t id = closeRequests.Begin();
  if (SendMessageCallbackA(window, WM_CLOSE, 0, 0, CloseHandled, id)) {
    constexpr DWORD kSliceMs = 20;
    for (;;) {
      in.host->ProcessMessages(in);
      if (closeRequests.Done(id) || !IsWindow(window)) break;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, kSliceMs, QS_ALLINPUT);
    }
  }
  closeRequests.Forget(id);
}

// The operations that only find a window and act on it.
void ShowOperation(Interp& in, HWND window, WindowOp op) {
  switch (op) {
    case WindowOp::Activate:
      ActivateWindow(window);
      break;
    case WindowOp::Maximize:
      ShowWindow(window, SW_SHOWMAXIMIZED);
      break;
    case WindowOp::Iconize:
      ShowWindow(window, SW_SHOWMINIMIZED);
      break;
    case WindowOp::Normal:
      ShowWindow(window, SW_SHOWNORMAL);
      break;
    case WindowOp::Hide:
      ShowWindow(window, SW_HIDE);
      break;
    case WindowOp::OnTop:
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
      break;
    case WindowOp::Close:
      SendCloseRequest(in, window);
      break;
    default:
      break;
  }
}

// POSITION top, left, width, height: negative top or left and a size of 0 or less keep
// what the window has.
void PositionOperation(Interp& in, const std::string& reference) {
  ReadFourNumbers(in);
  if (HasError(in)) return;
  HWND window = FindTargetWindow(in, reference);
  in.okFlag = window != nullptr;
  if (!window) return;
  RECT r{};
  GetWindowRect(window, &r);
  const Placement now{r.left, r.top, r.right - r.left, r.bottom - r.top};
  const auto& n = in.cursor.numbers;
  Placement p = NewPlacement(now, n[0], n[1], n[2], n[3]);
  MoveWindow(window, p.left, p.top, p.width, p.height, TRUE);
  in.okFlag = true;
}

void SendOperation(Interp& in, const std::string& reference) {
  std::string keys = NextParamRequired(in);
  HWND window = FindTargetWindow(in, reference);
  if (!window) {
    in.okFlag = false;
    return;
  }
  SendKeys(in, window, keys);
}

void SetTextOperation(Interp& in, const std::string& reference) {
  HWND window = FindTargetWindow(in, reference);
  std::string text = NextParam(in);
  if (window) SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void MouseInput(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// CLICK and RCLICK x, y: pixels from the window's outer top-left corner.  The pointer
// moves by an absolute input event; under Wine's X11 driver such a move now and then
// does not reach the pointer (the warp is refused and the old place read back), so
// after the pause a pointer that is not where the event put it is put there.
void ClickOperation(Interp& in, const std::string& reference, bool right) {
  int32_t x = TextToInt(NextParamRequired(in));
  int32_t y = TextToInt(NextParamRequired(in));
  if (HasError(in)) return;
  HWND window = FindTargetWindow(in, reference);
  if (!window) return;
  ActivateWindow(window);
  RECT r{};
  GetWindowRect(window, &r);
  const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int32_t dx = AbsoluteCoordinate(x, r.left, screenWidth);
  const int32_t dy = AbsoluteCoordinate(y, r.top, screenHeight);
  MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy);
  WaitPumping(in, 80);
  const POINT want{AbsoluteToPixel(dx, screenWidth), AbsoluteToPixel(dy, screenHeight)};
  POINT at{};
  if (GetCursorPos(&at) && (at.x != want.x || at.y != want.y)) SetCursorPos(want.x, want.y);
  MouseInput(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  WaitPumping(in, 40);
  MouseInput(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

void WindowCommand(Interp& in) {
  std::string word = NextParamRequired(in);
  std::string reference = NextParamRequired(in);
  if (HasError(in)) return;
  WindowOp op = LookupKeyword(in, word, kWindowOperations);
  switch (op) {
    case WindowOp::Position:
      PositionOperation(in, reference);
      return;
    case WindowOp::Send:
      SendOperation(in, reference);
      return;
    case WindowOp::SetText:
      SetTextOperation(in, reference);
      return;
    case WindowOp::Click:
    case WindowOp::RClick:
      ClickOperation(in, reference, op == WindowOp::RClick);
      return;
    case WindowOp::None:
      SetErrorIfNone(in, RunError::UnknownOperation);
      return;
    default: {
      HWND window = FindTargetWindow(in, reference);
      in.okFlag = window != nullptr;
      if (window) ShowOperation(in, window, op);
      return;
    }
  }
}

}  // namespace

void InstallWindowCommand(Interp& in) { InstallCommand(in, Cmd::Window, WindowCommand); }

}  // namespace cv::desktop
