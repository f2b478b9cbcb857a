// Naming windows: WindowReference resolved by FindTargetWindow, handles as the 32-bit
// decimal numbers scripts see, the shared text buffer, and WaitPumping, the pause that
// keeps the script's own dialog alive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interp/Interp.h"
#include "win/Handles.h"

namespace cv::desktop {

// The window a reference names, or nullptr: "#" and a class name, "%" and a handle,
// "~" and a dialog element's name, otherwise a whole title.
HWND FindTargetWindow(Interp& in, std::string_view reference);

// Window handles are significant in their low 32 bits on both Windows builds: a script
// sees that value as a signed decimal number, and the number is widened back with
// sign extension, as the system's own handle conversions do.
inline int32_t HandleNumber(HWND window) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
}
inline HWND HandleFromNumber(int32_t number) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(number));
}
// "%" and the handle's number: itself a window reference.
std::string HandleText(HWND window);

// The shared text buffer: 256 bytes for the whole run, at an address below 2 GiB so
// that its address is a 32-bit number on both builds (nullptr only when no such memory
// could be had).  The block behind it is larger, so that a message told a bigger limit
// writes into memory of ours.
inline constexpr size_t kSharedTextSize = 256;
char* SharedTextBuffer();
// The buffer's address as scripts see it (0 when there is none).
int32_t SharedTextAddress();

// Lets every waiting message run until the given number of milliseconds has passed
// (at least once, also for 0 or less).
void WaitPumping(Interp& in, int32_t milliseconds);

// ACTIVATE: a minimised window is restored, any other made the foreground window.
void ActivateWindow(HWND window);

// WINDOW and its operations (WindowCommand.cpp) and the window, message and mouse
// functions (WindowFunctions.cpp).
void InstallWindowCommand(Interp& in);
void InstallWindowFunctions(Interp& in);

}  // namespace cv::desktop
