// SendKeys: KeyCodes and characters to synthesised key events carrying the layout's
// scan codes.  Which events a character gives is decided in WindowRules.h.
#include "desktop/SendKeys.h"

#include <string>
#include <vector>

#include "desktop/WindowRefs.h"
#include "desktop/WindowRules.h"

namespace cv::desktop {
namespace {

LayoutKey LayoutKeyFor(uint8_t code) {
  LayoutKey key;
  if (!NeedsLayout(code)) return key;
  const SHORT scan = VkKeyScanA(static_cast<CHAR>(code));
  if (scan == -1) {
    key.exists = false;
    return key;
  }
  key.virtualKey = LOBYTE(scan);
  key.shiftState = HIBYTE(scan);
  return key;
}

void Play(const std::vector<KeyEvent>& events) {
  if (events.empty()) return;
  std::vector<INPUT> inputs(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    INPUT& input = inputs[i];
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = events[i].virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(events[i].virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = events[i].up ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The system takes the foreground change a moment after the request, and keys that
// reach a thread whose window is not (or not yet) active, or that has not given the
// keyboard focus to one of its windows yet, are dropped: the first key waits until the
// window's top-level window is in front with a focus in its thread, a short while at
// most.
bool InFront(HWND root) {
  if (GetForegroundWindow() != root) return false;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(root, nullptr), &info)) return true;
  return info.hwndActive == root && info.hwndFocus != nullptr;
}

void WaitUntilInFront(Interp& in, HWND window) {
  constexpr int32_t kMostMs = 1000;
  constexpr int32_t kStepMs = 5;
  // A box that has just closed hands the activation on a moment later: the window must
  // stay in front for a few passes in a row.
  constexpr int kPassesInFront = 4;
  const HWND root = GetAncestor(window, GA_ROOT);
  int inFront = 0;
  for (int32_t waited = 0; waited < kMostMs && inFront < kPassesInFront; waited += kStepMs) {
    inFront = InFront(root) ? inFront + 1 : 0;
    if (inFront < kPassesInFront) WaitPumping(in, kStepMs);
  }
}

}  // namespace

void SendKeys(Interp& in, HWND window, std::string_view keys) {
  ActivateWindow(window);
  WaitUntilInFront(in, window);
  // The text may live in the line being scanned; the messages that run during the
  // pauses must not matter to it.
  const std::string text(keys);
  bool heldModifier = false;
  std::vector<KeyEvent> events;
  for (char ch : text) {
    const uint8_t code = static_cast<uint8_t>(ch);
    WaitPumping(in, in.sendKeysDelay);
    events.clear();
    PlanKey(code, LayoutKeyFor(code), heldModifier, events);
    Play(events);
  }
  in.okFlag = true;
}

}  // namespace cv::desktop
