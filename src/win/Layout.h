// Sizes and positions of the windows the runtime builds in code, as pure functions of
// the screen's resolution and the system's frame sizes (no Windows headers here, so the
// rules are tested natively).
//
// Design sizes are given at 96 pixels per inch.  The unit u is the screen's pixels per
// inch divided by 12 (8 at 96), and a design size v becomes v * u / 8, both with
// integer division.
#pragma once

namespace cv::win {

struct Scale {
  int unit = 8;

  static constexpr Scale FromPixelsPerInch(int pixelsPerInch) { return Scale{pixelsPerInch / 12}; }
  constexpr int operator()(int designSize) const { return designSize * unit / 8; }
};

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  constexpr bool operator==(const Box&) const = default;
};

// The one-line prompt: label, edit field, OK and Cancel.  Child positions are client
// coordinates; window is the outer rectangle in screen coordinates.
struct InputDialogLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  Box window;
  int labelLeft = 0;
  int labelTop = 0;
  Box edit;
  Box ok;
  Box cancel;
};

inline constexpr int kInputClientWidth = 270;
inline constexpr int kInputClientHeight = 98;
inline constexpr int kInputMargin = 12;
inline constexpr int kInputEditTop = 32;
inline constexpr int kInputEditWidth = 244;
inline constexpr int kInputEditHeight = 21;
inline constexpr int kInputButtonTop = 64;
inline constexpr int kInputButtonWidth = 75;
inline constexpr int kInputButtonHeight = 24;
// The gap between the buttons and the middle of the window, in pixels, never scaled.
inline constexpr int kInputButtonGap = 3;
inline constexpr int kInputMaxLength = 255;

// frameWidth and frameHeight: what the window's borders and caption add to the client
// area (outer size minus client size).  The buttons are placed by half of the outer
// width, so the frame moves them.
constexpr InputDialogLayout LayoutInputDialog(int pixelsPerInch, int frameWidth, int frameHeight,
                                              int screenWidth, int screenHeight) {
  const Scale s = Scale::FromPixelsPerInch(pixelsPerInch);
  InputDialogLayout l;
  l.clientWidth = s(kInputClientWidth);
  l.clientHeight = s(kInputClientHeight);
  l.window.width = l.clientWidth + frameWidth;
  l.window.height = l.clientHeight + frameHeight;
  l.window.left = (screenWidth - l.window.width) / 2;
  l.window.top = (screenHeight - l.window.height) / 2;
  l.labelLeft = s(kInputMargin);
  l.labelTop = s(kInputMargin);
  l.edit = Box{l.labelLeft, s(kInputEditTop), s(kInputEditWidth), s(kInputEditHeight)};
  const int half = l.window.width / 2;
  const int buttonWidth = s(kInputButtonWidth);
  const int buttonHeight = s(kInputButtonHeight);
  const int buttonTop = s(kInputButtonTop);
  l.ok = Box{half - buttonWidth - kInputButtonGap, buttonTop, buttonWidth, buttonHeight};
  l.cancel = Box{half + kInputButtonGap, buttonTop, buttonWidth, buttonHeight};
  return l;
}

}  // namespace cv::win
