// The dialog's named styles: the colour table, the attribute letters, the style record,
// the table of styles and STYLE's reading of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/DefinitionFields.h"
#include "interp/Interp.h"
#include "interp/Keywords.h"
#include "interp/Scanner.h"

namespace cv::dialogs {

// Sixteen colours named by four-letter codes; entry 0 is the system's button face.
inline constexpr std::string_view kColourCodes =
    "BACKFOREBLACRED DKREDKGRBROWDKBLMAGEGRAYSILVLTGRYELLLTBLCYANWHIT";
// Red, green and blue of entries 1..15 as 0xRRGGBB (entry 0 has no fixed value).
inline constexpr std::array<uint32_t, 16> kColourRgb = {
    0x000000, 0x000000, 0x000000, 0xFF0000, 0x800000, 0x008000, 0x808000, 0x000080,
    0x800080, 0x808080, 0xC0C0C0, 0x00FF00, 0xFFFF00, 0x0000FF, 0x00FFFF, 0xFFFFFF,
};

// The colour entry of a colour name: its first four characters, upper-cased, found in
// kColourCodes at p give entry p / 4; nothing when not found.  The codes are of one
// width, so any position counts, not only a code's first.
inline std::optional<int> ColourEntry(std::string_view name) {
  int32_t p = KeywordPosition(name.substr(0, 4), kColourCodes);
  if (p == 0) return std::nullopt;
  return p / 4;
}

enum class Alignment : uint8_t { Left, Right, Centre };

struct StyleAttributes {
  bool bold = false;
  bool italic = false;
  Alignment alignment = Alignment::Left;
};

// B bold, I italic, L/R/C alignment (the last one counts); other characters ignored.
inline StyleAttributes ParseStyleAttributes(std::string_view text) {
  StyleAttributes a;
  for (char c : text) {
    switch (UpperChar(c)) {
      case 'B':
        a.bold = true;
        break;
      case 'I':
        a.italic = true;
        break;
      case 'L':
        a.alignment = Alignment::Left;
        break;
      case 'R':
        a.alignment = Alignment::Right;
        break;
      case 'C':
        a.alignment = Alignment::Centre;
        break;
      default:
        break;
    }
  }
  return a;
}

// One named style of the dialog.  Colours are colour entries (0: the button face).
struct DialogStyle {
  static constexpr size_t kMaxName = 15;
  static constexpr size_t kMaxFont = 31;

  std::string name;  // upper case
  int background = 0;
  int text = 1;
  std::string font = "MS Sans Serif";
  int32_t size = 8;
  StyleAttributes attributes;
};

// The dialog's styles in definition order, found by name without regard to case.
class StyleTable {
 public:
  const DialogStyle* Find(std::string_view name) const {
    for (const DialogStyle& s : styles_)
      if (EqualsIgnoreCase(s.name, name)) return &s;
    return nullptr;
  }
  void Add(DialogStyle style) { styles_.push_back(std::move(style)); }
  void Clear() { styles_.clear(); }
  size_t Count() const { return styles_.size(); }

 private:
  std::vector<DialogStyle> styles_;
};

// STYLE(name;font;size;attributes;background;text colour;next name;...): reads styles
// until a name field is empty.  A name already defined is error 3 (the next field is
// then the next style's name); an unknown colour (taken as entry 0) or a size below 7
// (not stored) is error 14, and the style is added all the same.  Names longer than 15
// and font names longer than 31 characters are cut.
inline void ReadStyles(FieldReader& fields, StyleTable& table, int32_t& errorCode) {
  for (;;) {
    std::string name = UpperAscii(fields.Raw());
    if (name.empty()) return;
    if (name.size() > DialogStyle::kMaxName) name.resize(DialogStyle::kMaxName);
    if (table.Find(name)) {
      errorCode = Code(RunError::DuplicateStyle);
      continue;
    }
    DialogStyle style;
    style.name = std::move(name);
    style.font = fields.Trimmed("MS Sans Serif");
    if (style.font.size() > DialogStyle::kMaxFont) style.font.resize(DialogStyle::kMaxFont);
    int32_t size = fields.Numeric(8);
    style.attributes = ParseStyleAttributes(fields.Raw());
    bool valid = true;
    std::optional<int> back = ColourEntry(fields.Trimmed("BACKGRND"));
    std::optional<int> fore = ColourEntry(fields.Trimmed("FOREGRND"));
    style.background = back.value_or(0);
    style.text = fore.value_or(0);
    if (!back || !fore) valid = false;
    if (size < 7) {
      valid = false;  // the size stays the default
    } else {
      style.size = size;
    }
    if (!valid) errorCode = Code(RunError::UnknownOperation);
    table.Add(std::move(style));
  }
}

}  // namespace cv::dialogs
