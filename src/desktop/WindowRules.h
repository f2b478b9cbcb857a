// The text and number rules of window references, the WINDOW command and the keystroke
// player, kept apart from the Win32 calls that use them so that they are tested
// natively.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "functions/KeyCodes.h"
#include "interp/Keywords.h"

namespace cv::desktop {

// --- WINDOW's operation words ----------------------------------------------------------
// The packed text verbatim and one row per operation at the position where its word
// first occurs (proved while the table is built).  Adding an operation: one row, its
// handler in WindowCommand.cpp.
enum class WindowOp : uint8_t {
  Activate,
  Maximize,
  Iconize,
  Normal,
  Position,
  OnTop,
  Close,
  Send,
  Hide,
  SetText,
  RClick,
  Click,
  None,
};

// TOP (38) and END (45) occur inside the text but start no operation.
inline constexpr auto kWindowOperations =
    MakeKeywords<WindowOp>("ACTIVATEMAXIMIZEICONIZENORMALPOSITIONTOPCLOSENDHIDESETTEXTRCLICK",
                           {
                               {1, WindowOp::Activate, "ACTIVATE"},
                               {9, WindowOp::Maximize, "MAXIMIZE"},
                               {17, WindowOp::Iconize, "ICONIZE"},
                               {24, WindowOp::Normal, "NORMAL"},
                               {30, WindowOp::Position, "POSITION"},
                               {36, WindowOp::OnTop, "ONTOP"},
                               {41, WindowOp::Close, "CLOSE"},
                               {44, WindowOp::Send, "SEND"},
                               {48, WindowOp::Hide, "HIDE"},
                               {52, WindowOp::SetText, "SETTEXT"},
                               {59, WindowOp::RClick, "RCLICK"},
                               {60, WindowOp::Click, "CLICK"},
                           });

// --- window references -----------------------------------------------------------------
enum class RefKind : uint8_t { None, ClassName, Handle, Element, Title };

struct WindowRef {
  RefKind kind = RefKind::None;
  std::string_view text;  // the class name, element name or title
};

// The form of a reference by its first character: "#" class, "%" handle, "~" dialog
// element, anything else a whole title; the empty text names no window.
constexpr WindowRef ParseWindowReference(std::string_view ref) {
  if (ref.empty()) return {};
  switch (ref.front()) {
    case '#':
      return {RefKind::ClassName, ref.substr(1)};
    case '%':
      return {RefKind::Handle, ref.substr(1)};
    case '~':
      return {RefKind::Element, ref.substr(1)};
    default:
      return {RefKind::Title, ref};
  }
}

// --- POSITION ----------------------------------------------------------------------------
struct Placement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The new place of a window from the current one and the four numbers top, left, width,
// height: a negative top or left keeps the current one, a width or height of 0 or less
// keeps the current size.
constexpr Placement NewPlacement(const Placement& now, int32_t top, int32_t left, int32_t width,
                                 int32_t height) {
  Placement p = now;
  if (top >= 0) p.top = top;
  if (left >= 0) p.left = left;
  if (width > 0) p.width = width;
  if (height > 0) p.height = height;
  return p;
}

// --- CLICK and RCLICK ----------------------------------------------------------------------
// The absolute input coordinate (0..65535 spans the primary screen) of a pixel offset
// from the window's outer top-left corner: the scale 65536 div screen size is taken
// first, as integer division, then multiplied.
constexpr int32_t AbsoluteCoordinate(int32_t offset, int32_t windowEdge, int32_t screenSize) {
  if (screenSize <= 0) return 0;
  return (65536 / screenSize) * (offset + windowEdge);
}

// The screen pixel the system maps an absolute input coordinate to.
constexpr int32_t AbsoluteToPixel(int32_t absolute, int32_t screenSize) {
  return static_cast<int32_t>(static_cast<int64_t>(absolute) * screenSize / 65536);
}

// --- the keystroke player ----------------------------------------------------------------
// The layout's key for a character: the virtual key and the shift state (Shift 1,
// Ctrl 2, Alt 4, added), as the keyboard layout reports them.
struct LayoutKey {
  uint8_t virtualKey = 0;
  uint8_t shiftState = 0;
  bool exists = true;  // false: the layout has no key for the character
};

struct KeyEvent {
  uint8_t virtualKey = 0;
  bool up = false;

  friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The codes that need no layout: function keys, named keys and control characters
// (below 32) give their virtual key; 0 for characters typed through the layout.
constexpr uint8_t FixedVirtualKey(uint8_t code) {
  if (code < 32) return code;
  if (code >= kKeyF1 && code <= kKeyF12) return static_cast<uint8_t>(code - kFunctionKeyOffset);
  return NamedKeyVirtualKey(code);
}

constexpr bool IsModifierCode(uint8_t code) { return code >= kShiftPress; }
constexpr uint8_t ModifierVirtualKey(uint8_t code) {
  return code >= kAltPress ? kVkMenu : code >= kCtrlPress ? kVkControl : kVkShift;
}
constexpr bool NeedsLayout(uint8_t code) { return !IsModifierCode(code) && !FixedVirtualKey(code); }

inline constexpr uint8_t kShiftStateCtrlAlt = 6;

// The key events of one character of a SEND text.  heldModifier is the flag of a
// modifier held by a press code: set by a press, cleared by a release; while it is set
// characters are typed without their own shift handling.  layout is the layout's key
// for the character (only looked at when NeedsLayout(code)); a character the layout
// cannot type adds nothing.
inline void PlanKey(uint8_t code, const LayoutKey& layout, bool& heldModifier,
                    std::vector<KeyEvent>& out) {
  if (IsModifierCode(code)) {
    const bool press = (code & 1) == 0;
    out.push_back({ModifierVirtualKey(code), !press});
    heldModifier = press;
    return;
  }
  uint8_t vk = FixedVirtualKey(code);
  uint8_t shiftState = 0;
  if (vk == 0) {
    if (!layout.exists) return;
    vk = layout.virtualKey;
    shiftState = layout.shiftState;
  }
  const bool ownShift = !heldModifier && shiftState != 0;
  const bool ctrlAlt = shiftState == kShiftStateCtrlAlt;
  if (ownShift) {
    if (ctrlAlt) {
      out.push_back({kVkControl, false});
      out.push_back({kVkMenu, false});
    } else {
      out.push_back({kVkShift, false});
    }
  }
  out.push_back({vk, false});
  out.push_back({vk, true});
  if (ownShift) {
    if (ctrlAlt) {
      out.push_back({kVkMenu, true});
      out.push_back({kVkControl, true});
    } else {
      out.push_back({kVkShift, true});
    }
  }
}

}  // namespace cv::desktop
