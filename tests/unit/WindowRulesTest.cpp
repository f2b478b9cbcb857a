// The text and number rules of window references, WINDOW's operation words, POSITION,
// the click coordinates, the key codes and the keystroke player's key events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/WindowRules.h"
#include "functions/KeyCodes.h"

namespace {

using cv::desktop::KeyEvent;
using cv::desktop::LayoutKey;
using cv::desktop::Placement;
using cv::desktop::RefKind;
using cv::desktop::WindowOp;

// Gives where a word first occurs in the operations' keyword text, to show where TOP and END sit
// in it.
int32_t PositionOf(std::string_view word) {
  return cv::KeywordPosition(word, cv::desktop::kWindowOperations.Text());
}

// A full word or a shortened one (ACT, MAX, POS, SET) selects its operation. A word longer than
// any entry (CLOSED), or one that is not in the text at all (MOVE), gives None.
TEST(WindowOperations, WordsAndShortenedWordsByPosition) {
  struct Case {
    const char* word;
    WindowOp want;
  };
  const Case cases[] = {
      {"ACTIVATE", WindowOp::Activate},
      {"ACT", WindowOp::Activate},
      {"MAXIMIZE", WindowOp::Maximize},
      {"MAX", WindowOp::Maximize},
      {"ICONIZE", WindowOp::Iconize},
      {"NORMAL", WindowOp::Normal},
      {"POSITION", WindowOp::Position},
      {"POS", WindowOp::Position},
      {"ONTOP", WindowOp::OnTop},
      {"CLOSE", WindowOp::Close},
      {"SEND", WindowOp::Send},
      {"HIDE", WindowOp::Hide},
      {"SETTEXT", WindowOp::SetText},
      {"SET", WindowOp::SetText},
      {"RCLICK", WindowOp::RClick},
      {"CLICK", WindowOp::Click},
      // TOP first occurs at 38, END at 45, ON inside ICONIZE: no operation there.
      {"TOP", WindowOp::None},
      {"END", WindowOp::None},
      {"ON", WindowOp::None},
      {"S", WindowOp::None},
      {"MOVE", WindowOp::None},
      {"CLOSED", WindowOp::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(cv::desktop::kWindowOperations.Find(c.word), c.want);
  }
  // TOP is first found at 38 and END at 45. Neither position starts an operation, so Find gives
  // None for both, as the cases above expect.
  EXPECT_EQ(PositionOf("TOP"), 38);
  EXPECT_EQ(PositionOf("END"), 45);
}

// Only the first character decides the form: '#' a class, '%' a handle, '~' an element, anything
// else a title. The rest is kept unchecked ("%abc" is still a handle), a leading blank makes a
// title, and an empty text is None.
TEST(WindowReference, FirstCharacterChoosesTheForm) {
  struct Case {
    const char* ref;
    RefKind kind;
    const char* text;
  };
  const Case cases[] = {
      {"", RefKind::None, ""},
      {"#Notepad", RefKind::ClassName, "Notepad"},
      {"#", RefKind::ClassName, ""},
      {"%65650", RefKind::Handle, "65650"},
      {"%abc", RefKind::Handle, "abc"},
      {"~ED", RefKind::Element, "ED"},
      {"Untitled - Notepad", RefKind::Title, "Untitled - Notepad"},
      {"Notepad", RefKind::Title, "Notepad"},
      {" #x", RefKind::Title, " #x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    cv::desktop::WindowRef ref = cv::desktop::ParseWindowReference(c.ref);
    EXPECT_EQ(ref.kind, c.kind);
    EXPECT_EQ(ref.text, c.text);
  }
}

// The arguments come top first, then left. For example, case {-1,30,-5,250} keeps top 50 and width
// 400, and takes left 30 and height 250.
TEST(WindowPosition, NegativeKeepsPlaceAndNonPositiveKeepsSize) {
  const Placement now{100, 50, 400, 300};
  struct Case {
    int32_t top, left, width, height;
    Placement want;
  };
  const Case cases[] = {
      {10, 20, 300, 200, {20, 10, 300, 200}},
      {-1, -1, 300, 200, {100, 50, 300, 200}},
      // Omitted numbers are 0: the corner, and the size kept.
      {0, 0, 0, 0, {0, 0, 400, 300}},
      {10, 20, 0, 0, {20, 10, 400, 300}},
      {-1, 30, -5, 250, {30, 50, 400, 250}},
      {5, -7, 1, -1, {100, 5, 1, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << "," << c.left << "," << c.width << "," << c.height);
    Placement p = cv::desktop::NewPlacement(now, c.top, c.left, c.width, c.height);
    EXPECT_EQ(p.left, c.want.left);
    EXPECT_EQ(p.top, c.want.top);
    EXPECT_EQ(p.width, c.want.width);
    EXPECT_EQ(p.height, c.want.height);
  }
}

// AbsoluteCoordinate is (offset+edge) times (65536 div screen). Back again, 14280*768/65536 is
// 167.3, so 167, one less than 168. A screen size of 0 gives 0.
TEST(WindowClick, ScaleIsDividedFirst) {
  struct Case {
    int32_t offset, edge, screen, absolute, pixel;
  };
  const Case cases[] = {
      // 65536 div 1024 = 64: x 10 in a window whose left edge is at 100.
      {10, 100, 1024, 7040, 110},
      // 65536 div 768 = 85: the row comes out one short.
      {68, 100, 768, 14280, 167},
      {0, 0, 800, 0, 0},
      {5, -10, 1024, -320, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.absolute);
    EXPECT_EQ(cv::desktop::AbsoluteCoordinate(c.offset, c.edge, c.screen), c.absolute);
    EXPECT_EQ(cv::desktop::AbsoluteToPixel(c.absolute, c.screen), c.pixel);
  }
  EXPECT_EQ(cv::desktop::AbsoluteCoordinate(1, 1, 0), 0);
}

// The code is 240 plus the cell: HOME 240 up to DEL 249.
TEST(KeyCodes, KeyNamesByCell) {
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"HOME", 240},
      {"END", 241},
      {"UP", 242},
      {"DOWN", 243},
      {"LEFT", 244},
      {"RIGHT", 245},
      {"PGUP", 246},
      {"PGDN", 247},
      {"INS", 248},
      {"DEL", 249},
      // A part selects the cell where it first occurs; unknown names are position 0.
      {"PGU", 246},
      {"E", 240},
      {"N", 241},
      {"GHT", 245},
      {"F", 244},
      {"XYZ", 240},
      {"", 240},
      {" ", 241},
      {"HOMEX", 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cv::KeyNameCode(c.name), c.code);
  }
}

// A layout like a German one: letters on their keys (capitals with Shift), "!" on
// Shift+1, "@" on Ctrl+Alt+Q, "|" only with Ctrl (state 2), no key for "\xA4".
LayoutKey TestLayout(uint8_t code) {
  // A lowercase letter gives the virtual key of its capital (0x61 becomes 0x41) with state 0; a
  // capital gives the same key with state 1, which the player turns into Shift.
  if (code >= 'a' && code <= 'z') return {static_cast<uint8_t>(code - 32), 0, true};
  if (code >= 'A' && code <= 'Z') return {code, 1, true};
  if (code == '!') return {'1', 1, true};
  // State 6 produces Ctrl then Alt, as in the "@" case; state 2 ends up pressing Shift, as in the
  // "|" case.
  if (code == '@') return {'Q', 6, true};
  if (code == '|') return {0xE2, 2, true};
  if (code == ' ') return {0x20, 0, true};
  // A key marked as absent makes PlanKey emit nothing for that character.
  return {0, 0, false};
}

std::vector<KeyEvent> Plan(const std::string& text) {
  std::vector<KeyEvent> events;
  // One held flag serves the whole text, so a modifier pressed by a code character carries over to
  // the characters after it.
  bool held = false;
  for (char ch : text) {
    const uint8_t code = static_cast<uint8_t>(ch);
    // Only characters that NeedsLayout accepts consult the layout; code characters get an empty
    // LayoutKey.
    cv::desktop::PlanKey(code, cv::desktop::NeedsLayout(code) ? TestLayout(code) : LayoutKey{},
                         held, events);
  }
  return events;
}

// Events written as "v" (down) and "^v" (up) with hexadecimal virtual keys.
std::string Show(const std::vector<KeyEvent>& events) {
  std::string text;
  char buffer[8];
  for (const KeyEvent& e : events) {
    // "^", two hex digits, a blank and the zero take 5 bytes, which fits the 8-byte buffer.
    std::snprintf(buffer, sizeof buffer, "%s%02X ", e.up ? "^" : "", e.virtualKey);
    text += buffer;
  }
  // Removes the blank after the last event.
  if (!text.empty()) text.pop_back();
  return text;
}

// Per the case names, \xFC/\xFD press and release Ctrl, \xFA/\xFB Shift, \xFE/\xFF Alt, and \xE4
// to \xEF are F1 to F12. In the nested case, \xFB releases Shift and clears the held flag, so "A"
// presses Shift again while Ctrl is still down.
TEST(SendKeys, KeyEventsOfATextByPressAndReleaseCodes) {
  struct Case {
    const char* name;
    std::string text;
    const char* want;
  };
  const Case cases[] = {
      {"plain letter", "a", "41 ^41"},
      {"capital gets Shift", "A", "10 41 ^41 ^10"},
      {"punctuation with Shift", "!", "10 31 ^31 ^10"},
      {"Ctrl with Alt: Ctrl then Alt", "@", "11 12 51 ^51 ^12 ^11"},
      {"any other state presses Shift", "|", "10 E2 ^E2 ^10"},
      {"no key in the layout: nothing", "\xA4", ""},
      {"control characters are their own keys", "\b\t\r\x1b", "08 ^08 09 ^09 0D ^0D 1B ^1B"},
      {"F1 and F12", "\xE4\xEF", "70 ^70 7B ^7B"},
      {"named keys", "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9",
       "24 ^24 23 ^23 26 ^26 28 ^28 25 ^25 27 ^27 21 ^21 22 ^22 2D ^2D 2E ^2E"},
      {"Ctrl+C from @CTRL(c)",
       "\xFC"
       "c\xFD",
       "11 43 ^43 ^11"},
      {"a capital inside Shift codes: no second Shift",
       "\xFA"
       "A\xFB",
       "10 41 ^41 ^10"},
      {"held Alt types F4 alone", "\xFE\xE7\xFF", "12 73 ^73 ^12"},
      {"after the release, Shift again",
       "\xFC\xFD"
       "A",
       "11 ^11 10 41 ^41 ^10"},
      // The flag is one: a release of any modifier ends the held state.
      {"nested codes",
       "\xFC\xFA\xFB"
       "A\xFD",
       "11 10 ^10 10 41 ^41 ^10 ^11"},
      {"Shift press alone", "\xFA", "10"},
      {"empty text", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(Plan(c.text)), c.want);
  }
}

TEST(SendKeys, OnlyPlainCharactersNeedTheLayout) {
  // Plain characters up to 227 need the layout; from 228 the codes are keys and modifiers of their
  // own, and control characters such as 13 are their own keys.
  EXPECT_TRUE(cv::desktop::NeedsLayout('a'));
  EXPECT_TRUE(cv::desktop::NeedsLayout(' '));
  EXPECT_TRUE(cv::desktop::NeedsLayout(227));
  EXPECT_FALSE(cv::desktop::NeedsLayout(13));
  EXPECT_FALSE(cv::desktop::NeedsLayout(228));
  EXPECT_FALSE(cv::desktop::NeedsLayout(249));
  EXPECT_FALSE(cv::desktop::NeedsLayout(250));
  EXPECT_FALSE(cv::desktop::NeedsLayout(255));
}

}  // namespace
