// The registration of the runtime's own window classes.
#include "win/WindowProc.h"

namespace cv::win {

// Looks up the class name with GetClassInfoExA before registering, and clears the structure again
// after a failed lookup. The cursor is a system cursor loaded with no instance. The background
// brush is the system colour index plus one, as Win32 requires.
bool RegisterWindowClassOnce(HINSTANCE instance, const WindowClass& look, WNDPROC procedure) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExA(instance, look.name, &wc)) return true;
  wc = WNDCLASSEXA{};
  wc.cbSize = sizeof wc;
  wc.style = look.style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hIcon = look.icon;
  wc.hIconSm = look.smallIcon;
  wc.hCursor = look.cursor ? LoadCursorA(nullptr, look.cursor) : nullptr;
  if (look.background != kNoBackground)
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(look.background + 1));
  wc.lpszClassName = look.name;
  return RegisterClassExA(&wc) != 0;
}

}  // namespace cv::win
