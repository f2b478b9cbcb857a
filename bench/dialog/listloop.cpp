// The bare loop the list benchmark compares against (not part of the runtime): a window
// with a list box made as the dialog makes a LIST element, shown, then COUNT items sent
// with LB_ADDSTRING one after the other, and the messages let run until none is left.
//
//   listloop.exe COUNT [hidden]
//
// Built by bench/dialog/run.sh with the mingw-w64 compiler.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void RunWaitingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const int count = __argc > 1 ? std::atoi(__argv[1]) : 1000;
  const bool hidden = __argc > 2 && std::strcmp(__argv[2], "hidden") == 0;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "ListLoop";
  RegisterClassExA(&wc);
  HWND window =
      CreateWindowExA(WS_EX_CONTROLPARENT, "ListLoop", "Bench",
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                      CW_USEDEFAULT, 300, 269, nullptr, nullptr, instance, nullptr);
  HWND list =
      CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                      WS_CHILD | (hidden ? 0 : WS_VISIBLE) | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                          LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                      10, 10, 200, 200, window, reinterpret_cast<HMENU>(100), instance, nullptr);
  // The dialog's font: "MS Sans Serif" at 8 points.
  HDC screen = GetDC(nullptr);
  const int pixels = MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  HFONT font = CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                           0, 0, "MS Sans Serif");
  SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  RunWaitingMessages();
  char text[32];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(text, sizeof text, "item %d", i);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  RunWaitingMessages();
  const bool complete = SendMessageA(list, LB_GETCOUNT, 0, 0) == count;
  DestroyWindow(window);
  DeleteObject(font);
  return complete ? 0 : 1;
}
