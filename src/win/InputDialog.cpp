// The one-line prompt window.
//
// A window of our own class rather than a dialog template, so that its layout is
// exactly the one of LayoutInputDialog.  IsDialogMessage gives it the dialog keys: Tab
// moves between the controls, Enter presses the default button (DM_GETDEFID answers
// OK), Escape sends IDCANCEL.
#include "win/InputDialog.h"

#include "win/Fonts.h"
#include "win/Layout.h"
#include "win/Scale.h"
#include "win/WindowProc.h"
#include "win/WindowText.h"

namespace cv::win {
namespace {

constexpr int kEditId = 100;
constexpr DWORD kPromptStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kPromptExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// What the prompt's window procedure shares with the modal loop; lives on the stack of
// InputDialog for as long as the window exists.
struct PromptState {
  HWND edit = nullptr;       // not owned (a child of the prompt)
  HWND lastFocus = nullptr;  // not owned
  bool done = false;
  bool confirmed = false;
  std::string text;

  // The prompt's window procedure body.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT PromptState::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) break;
      if (LOWORD(wParam) == IDOK) {
        text = WindowText(edit);
        confirmed = true;
        done = true;
        return 0;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        done = true;
        return 0;
      }
      break;
    case WM_CLOSE:
      done = true;
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_ACTIVATE:
      // Give the focus back to the control that had it when the prompt is reactivated.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) lastFocus = focus;
      } else {
        SetFocus(lastFocus ? lastFocus : edit);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterPromptClass(HINSTANCE instance) {
  WindowClass look;
  look.name = kInputDialogClass;
  look.cursor = ArrowCursor();
  look.background = COLOR_BTNFACE;
  return RegisterWindowClass<PromptState>(instance, look);
}

HWND CreateChild(HWND parent, const char* className, const std::string& text, DWORD style,
                 DWORD exStyle, const Box& box, int id, HFONT font) {
  HWND child = CreateWindowExA(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                               box.left, box.top, box.width, box.height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleA(nullptr), nullptr);
  if (child) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// Runs messages until the prompt is done, or until WM_QUIT arrives (posted again for
// the caller's loop; the prompt then counts as cancelled).
void RunModalLoop(HWND window, PromptState& state) {
  MSG msg;
  while (!state.done) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (got < 0) return;
    if (IsDialogMessageA(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

bool InputDialog(const InputDialogOptions& options, const std::string& caption,
                 const std::string& prompt, std::string& value, bool password) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!RegisterPromptClass(instance)) return false;

  UniqueFont ownFont;
  HFONT font = options.font;
  if (!font) {
    ownFont = CreateDefaultUiFont();
    font = ownFont.get();
  }

  const DWORD exStyle = kPromptExStyle | (options.topmost ? WS_EX_TOPMOST : 0);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, kPromptStyle, FALSE, exStyle);
  const InputDialogLayout layout =
      LayoutInputDialog(ScreenPixelsPerInch(), frame.right - frame.left, frame.bottom - frame.top,
                        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));

  PromptState state;
  UniqueHwnd window(CreateWindowExA(exStyle, kInputDialogClass, caption.c_str(), kPromptStyle,
                                    layout.window.left, layout.window.top, layout.window.width,
                                    layout.window.height, options.owner, nullptr, instance,
                                    &state));
  if (!window) return false;

  const SIZE labelSize = MeasureText(font, prompt);
  CreateChild(window.get(), "STATIC", prompt, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0,
              Box{layout.labelLeft, layout.labelTop, labelSize.cx, labelSize.cy}, -1, font);
  state.edit = CreateChild(window.get(), "EDIT", value,
                           WS_TABSTOP | ES_AUTOHSCROLL | (password ? ES_PASSWORD : 0),
                           WS_EX_CLIENTEDGE, layout.edit, kEditId, font);
  CreateChild(window.get(), "BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, layout.ok, IDOK,
              font);
  CreateChild(window.get(), "BUTTON", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 0, layout.cancel,
              IDCANCEL, font);
  if (!state.edit) return false;
  SendMessageA(state.edit, EM_LIMITTEXT, kInputMaxLength, 0);
  if (password) SendMessageA(state.edit, EM_SETPASSWORDCHAR, '*', 0);
  SendMessageA(state.edit, EM_SETSEL, 0, -1);
  state.lastFocus = state.edit;

  const bool reenableOwner = options.owner && IsWindowEnabled(options.owner);
  if (reenableOwner) EnableWindow(options.owner, FALSE);
  ShowWindow(window.get(), SW_SHOWNORMAL);
  SetFocus(state.edit);

  RunModalLoop(window.get(), state);

  // The owner is enabled again before the prompt goes, so that it gets the activation.
  if (reenableOwner) EnableWindow(options.owner, TRUE);
  ShowWindow(window.get(), SW_HIDE);
  window.reset();

  if (!state.confirmed) return false;
  value = std::move(state.text);
  return true;
}

}  // namespace cv::win
