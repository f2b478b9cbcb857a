// The runtime's own window classes: one registration and one window procedure.
//
// Every window class of ours is registered by RegisterWindowClass<T>, and its procedure
// is WindowProc<T>.  The window's object (a T) is kept in the window's GWLP_USERDATA:
// given as the last argument of CreateWindowEx (it is stored when WM_NCCREATE arrives),
// or attached later by AttachWindowObject.  The procedure hands every message after
// WM_NCCREATE to
//
//   LRESULT T::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
//
// inside Guarded(), so that no C++ exception crosses into the system (the message loops
// report it as the run's unexpected error).  Messages of a window without an object (its
// creation, or after DetachWindowObject while the object goes) go to DefWindowProc.
//
// To add a window class: a member HandleMessage in the class, a WindowClass description
// and one call to RegisterWindowClass<T> before the first CreateWindowEx of that class.
#pragma once

#include "win/Handles.h"
#include "win/WindowGuard.h"

namespace cv::win {

// How a class of ours looks: its name, the system's pointer over it (nullptr: none, the
// window sets its own), its background colour (a system colour index; kNoBackground:
// the window paints its background itself), class styles and the icons of top-level
// windows (not owned: they must outlive every window of the class).
inline constexpr int kNoBackground = -1;
struct WindowClass {
  const char* name = nullptr;
  LPCSTR cursor = nullptr;
  int background = kNoBackground;
  UINT style = 0;
  HICON icon = nullptr;       // not owned
  HICON smallIcon = nullptr;  // not owned
};

// The arrow, for WindowClass::cursor.
inline LPCSTR ArrowCursor() { return reinterpret_cast<LPCSTR>(IDC_ARROW); }

// Registers the class with that procedure unless the module has a class of that name
// already (the first registration stands).  True when the class exists afterwards.
bool RegisterWindowClassOnce(HINSTANCE instance, const WindowClass& look, WNDPROC procedure);

// The object of one of our windows, or nullptr.
template <class T>
T* WindowObject(HWND window) noexcept {
  return reinterpret_cast<T*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Makes object the receiver of the window's messages from now on.
template <class T>
void AttachWindowObject(HWND window, T* object) noexcept {
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

// The window's messages go by default from now on (its object is going; the window may
// still receive messages until it is destroyed).
inline void DetachWindowObject(HWND window) noexcept {
  if (window) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

template <class T>
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    AttachWindowObject(window, static_cast<T*>(create->lpCreateParams));
    return DefWindowProcA(window, message, wParam, lParam);
  }
  T* object = WindowObject<T>(window);
  if (!object) return DefWindowProcA(window, message, wParam, lParam);
  return Guarded<LRESULT>(0,
                          [&] { return object->HandleMessage(window, message, wParam, lParam); });
}

// Registers a class whose windows are driven by T::HandleMessage.
template <class T>
bool RegisterWindowClass(HINSTANCE instance, const WindowClass& look) {
  return RegisterWindowClassOnce(instance, look, &WindowProc<T>);
}

}  // namespace cv::win
