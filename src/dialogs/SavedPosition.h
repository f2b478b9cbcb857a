// The dialog's remembered position: its state, top and left edges are stored per
// script under the current user's key when the run ends, and applied when a dialog of
// the same script is next shown.  Registry failures are silent.
#pragma once

#include <cstdint>
#include <string>

#include "win/Handles.h"

namespace cv::dialogs {

// "Software\Halvik\Corvane\2.0\" followed by the script's key.
std::string PositionKeyPath(const std::string& userScriptKey);

// A REG_DWORD value of the key, or the default (no key, no value, another type).
int32_t ReadPositionValue(const std::string& keyPath, const char* name, int32_t fallback);
// Writes a REG_DWORD value, creating the key; does nothing when that fails.
void WritePositionValue(const std::string& keyPath, const char* name, int32_t value);

// Applies the stored place to the (not yet shown) window; returns the show command the
// window is to be shown with (normal or maximised).
int RestoreWindowPosition(HWND window, const std::string& keyPath);
// Stores the window's state, and its top and left edges when it is in the normal state.
void SaveWindowPosition(HWND window, const std::string& keyPath);

}  // namespace cv::dialogs
