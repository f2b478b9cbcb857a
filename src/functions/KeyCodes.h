// KeyCodes: the characters 228..255 that stand for keys inside a WINDOW SEND text, the
// key names of @KEY, and the virtual keys they are played as.
//
// The packed name text of @KEY is the source of truth and stands here verbatim; every
// name fills a cell of five characters, and a name's code is 240 plus the 1-based
// position of its first occurrence (the keyword search of Keywords.h) divided by 5, so
// unlike a keyword table any part of a name selects its cell.  The rows beside it give each named
// key's code and virtual key; the static_asserts below prove that every name first
// occurs in the cell of its code.  Adding a named key: one row, at the code of its cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "interp/Keywords.h"

namespace cv {

// The function keys F1..F12 are the codes 228..239; code - 116 is the virtual key
// (112..123).
inline constexpr uint8_t kKeyF1 = 228;
inline constexpr uint8_t kKeyF12 = 239;
inline constexpr int kFunctionKeyOffset = 116;

// Modifier press and release codes (press even, release odd) and their virtual keys.
inline constexpr uint8_t kShiftPress = 250;
inline constexpr uint8_t kShiftRelease = 251;
inline constexpr uint8_t kCtrlPress = 252;
inline constexpr uint8_t kCtrlRelease = 253;
inline constexpr uint8_t kAltPress = 254;
inline constexpr uint8_t kAltRelease = 255;
inline constexpr uint8_t kVkShift = 0x10;
inline constexpr uint8_t kVkControl = 0x11;
inline constexpr uint8_t kVkMenu = 0x12;

// X(code, Id, "NAME", virtual key)
#define CV_NAMED_KEYS(X)         \
  X(240, Home, "HOME", 0x24)     \
  X(241, End, "END", 0x23)       \
  X(242, Up, "UP", 0x26)         \
  X(243, Down, "DOWN", 0x28)     \
  X(244, Left, "LEFT", 0x25)     \
  X(245, Right, "RIGHT", 0x27)   \
  X(246, PageUp, "PGUP", 0x21)   \
  X(247, PageDown, "PGDN", 0x22) \
  X(248, Insert, "INS", 0x2D)    \
  X(249, Delete, "DEL", 0x2E)

inline constexpr std::string_view kKeyNames = "HOME END  UP   DOWN LEFT RIGHTPGUP PGDN INS  DEL  ";
inline constexpr int kKeyCellWidth = 5;
inline constexpr uint8_t kFirstNamedKey = 240;

#define CV_KEY_CELL_CHECK(code, id, name, vk)                                          \
  static_assert((kKeyNames.find(name) + 1) / kKeyCellWidth + kFirstNamedKey == (code), \
                "key name " name " is not in the cell of its code");
CV_NAMED_KEYS(CV_KEY_CELL_CHECK)
#undef CV_KEY_CELL_CHECK

// The virtual key of a named key's code (240..249); 0 for any other code.
constexpr uint8_t NamedKeyVirtualKey(uint8_t code) {
  switch (code) {
#define CV_KEY_CASE(code, id, name, vk) \
  case code:                            \
    return vk;
    CV_NAMED_KEYS(CV_KEY_CASE)
#undef CV_KEY_CASE
    default:
      return 0;
  }
}

// The code of a key name for @KEY without the function-key branch: the cell in which
// the name (any case) first occurs (a part of a name selects the cell where it first
// occurs; a name that occurs nowhere counts as position 0 and so gives Home).
constexpr int KeyNameCode(std::string_view name) {
  return kFirstNamedKey + KeywordPosition(name, kKeyNames) / kKeyCellWidth;
}

}  // namespace cv
