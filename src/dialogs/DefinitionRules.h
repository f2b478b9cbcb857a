// The text rules of dialog definitions, free of Win32 so that they are tested natively:
// the packed tables, taking a definition apart into its fields, the colour table, the
// style attribute letters, scaling and the default line height.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/Interp.h"
#include "interp/Scanner.h"

namespace cv::dialogs {

// DIALOG's sub-commands.
enum class DialogWord : uint8_t {
  None,
  Title,
  Set,
  Focus,
  Clear,
  ClearSel,
  Close,
  Cursor,
  Hide,
  Enable,
  Disable,
  Show,
  Create,
  Popup,
};
inline constexpr auto kDialogWords =
    MakeKeywords<DialogWord>("TITLESETFOCUSCLEARCLEARSELCLOSECURSORHIDENABLEDISABLESHOWCREATEPOPUP",
                             {
                                 {1, DialogWord::Title, "TITLE"},
                                 {6, DialogWord::Set, "SET"},
                                 {9, DialogWord::Focus, "FOCUS"},
                                 {14, DialogWord::Clear, "CLEAR"},
                                 {19, DialogWord::ClearSel, "CLEARSEL"},
                                 {27, DialogWord::Close, "CLOSE"},
                                 {32, DialogWord::Cursor, "CURSOR"},
                                 {38, DialogWord::Hide, "HIDE"},
                                 {41, DialogWord::Enable, "ENABLE"},
                                 {47, DialogWord::Disable, "DISABLE"},
                                 {54, DialogWord::Show, "SHOW"},
                                 {58, DialogWord::Create, "CREATE"},
                                 {64, DialogWord::Popup, "POPUP"},
                             });

// Element type words of DIALOG CREATE's definitions.
enum class ElementType : uint8_t {
  None,
  Style,
  Button,
  Edit,
  Text,
  DlgType,
  Check,
  Progress,
  Status,
  List,
  Bitmap,
  Popup,
  Radio,
  Combo,
  TaskIcon,
};
inline constexpr auto kElementTypes = MakeKeywords<ElementType>(
    "STYLEBUTTONEDITEXTDLGTYPECHECKPROGRESSTATUSLISTBITMAPOPUPRADIOCOMBOTASKICON",
    {
        {1, ElementType::Style, "STYLE"},
        {6, ElementType::Button, "BUTTON"},
        {12, ElementType::Edit, "EDIT"},
        {15, ElementType::Text, "TEXT"},
        {19, ElementType::DlgType, "DLGTYPE"},
        {26, ElementType::Check, "CHECK"},
        {31, ElementType::Progress, "PROGRESS"},
        {38, ElementType::Status, "STATUS"},
        {44, ElementType::List, "LIST"},
        {48, ElementType::Bitmap, "BITMAP"},
        {53, ElementType::Popup, "POPUP"},
        {58, ElementType::Radio, "RADIO"},
        {63, ElementType::Combo, "COMBO"},
        {68, ElementType::TaskIcon, "TASKICON"},
    });

// BITMAP's option words.
enum class BitmapOption : uint8_t { None, Click, Hand, Cross, Stretch };
inline constexpr auto kBitmapOptions = MakeKeywords<BitmapOption>(
    "CLICK;HAND;CROSS;STRETCH;", {
                                     {1, BitmapOption::Click, "CLICK"},
                                     {7, BitmapOption::Hand, "HAND"},
                                     {12, BitmapOption::Cross, "CROSS"},
                                     {18, BitmapOption::Stretch, "STRETCH"},
                                 });

// DLGTYPE's option words.
enum class DlgTypeOption : uint8_t { None, DragDrop, NoSys, NoMin, OnTop, SavePos, SmallCap };
inline constexpr auto kDlgTypeOptions = MakeKeywords<DlgTypeOption>(
    "DRAGDROP;NOSYS;NOMIN;ONTOP;SAVEPOS;SMALLCAP;", {
                                                        {1, DlgTypeOption::DragDrop, "DRAGDROP"},
                                                        {10, DlgTypeOption::NoSys, "NOSYS"},
                                                        {16, DlgTypeOption::NoMin, "NOMIN"},
                                                        {22, DlgTypeOption::OnTop, "ONTOP"},
                                                        {28, DlgTypeOption::SavePos, "SAVEPOS"},
                                                        {36, DlgTypeOption::SmallCap, "SMALLCAP"},
                                                    });

// Sixteen colours named by four-letter codes; entry 0 is the system's button face.
inline constexpr std::string_view kColourCodes =
    "BACKFOREBLACRED DKREDKGRBROWDKBLMAGEGRAYSILVLTGRYELLLTBLCYANWHIT";
// Red, green and blue of entries 1..15 as 0xRRGGBB (entry 0 has no fixed value).
inline constexpr std::array<uint32_t, 16> kColourRgb = {
    0x000000, 0x000000, 0x000000, 0xFF0000, 0x800000, 0x008000, 0x808000, 0x000080,
    0x800080, 0x808080, 0xC0C0C0, 0x00FF00, 0xFFFF00, 0x0000FF, 0x00FFFF, 0xFFFFFF,
};

// Folder roots of @DIRDLG.
enum class FolderRoot : uint8_t { None, Drives, Desktop, StartMenu, Network };
inline constexpr auto kFolderRoots = MakeKeywords<FolderRoot>(
    "DRIVESDESKTOPSTARTMENUNETWORK", {
                                         {1, FolderRoot::Drives, "DRIVES"},
                                         {7, FolderRoot::Desktop, "DESKTOP"},
                                         {14, FolderRoot::StartMenu, "STARTMENU"},
                                         {23, FolderRoot::Network, "NETWORK"},
                                     });

// A definition's type word and field text: TYPE(FIELDS).  The fields end before the
// last ")"; without one after the "(", the field text is empty.
struct Definition {
  std::string type;
  std::string fields;
};

inline Definition SplitDefinition(std::string_view parameter) {
  size_t open = parameter.find('(');
  if (open == std::string_view::npos) return {std::string(parameter), {}};
  Definition d{std::string(parameter.substr(0, open)), {}};
  size_t close = parameter.rfind(')');
  if (close != std::string_view::npos && close > open)
    d.fields.assign(parameter.substr(open + 1, close - open - 1));
  return d;
}

// Reads the ";"-separated fields of a definition from the front.  After each field the
// rest is cut to 1024 characters; reading past the last field gives empty fields.
class FieldReader {
 public:
  static constexpr size_t kMaxRest = 1024;

  explicit FieldReader(std::string fields) : rest_(std::move(fields)) {}

  // True while field text is left.
  bool More() const { return !rest_.empty(); }
  // The whole field text that is left, not split.
  const std::string& Rest() const { return rest_; }

  std::string Raw() {
    size_t end = rest_.find(';');
    std::string field;
    if (end == std::string::npos) {
      field.swap(rest_);
    } else {
      field.assign(rest_, 0, end);
      rest_.erase(0, end + 1);
      if (rest_.size() > kMaxRest) rest_.resize(kMaxRest);
    }
    return field;
  }

  // Blanks (and control characters) removed at both ends; empty gives the default.
  std::string Trimmed(std::string_view fallback) {
    std::string field = Raw();
    size_t begin = 0;
    size_t end = field.size();
    while (begin < end && static_cast<unsigned char>(field[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(field[end - 1]) <= ' ') --end;
    if (begin == end) return std::string(fallback);
    return field.substr(begin, end - begin);
  }

  // A whole number (leading blanks, a sign, "$" for hexadecimal); anything else, or
  // nothing, gives the default.
  int32_t Numeric(int32_t fallback) {
    std::string field = Raw();
    if (field.empty()) return fallback;
    int32_t value = TextToInt(field);
    return value == kInvalidNumber ? fallback : value;
  }

 private:
  std::string rest_;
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

// A length given by the script: L * ppi / scaleBase (product first, truncated toward
// zero), or L unchanged while scaleBase is 0.
inline int32_t ScaleLength(int32_t length, int32_t pixelsPerInch, int32_t scaleBase) {
  if (scaleBase == 0) return length;
  int64_t scaled = static_cast<int64_t>(length) * pixelsPerInch / scaleBase;
  if (scaled > INT32_MAX) return INT32_MAX;
  if (scaled < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

// The default height of single-line elements, before scaling.
inline int32_t LineHeight(int32_t pixelsPerInch) { return pixelsPerInch / 6 + 2; }

// Texts separated by "|" (POPUP items, RADIO items): every piece, the last included.
inline std::vector<std::string> SplitItems(std::string_view text) {
  std::vector<std::string> items;
  size_t from = 0;
  for (;;) {
    size_t bar = text.find('|', from);
    if (bar == std::string_view::npos) {
      items.emplace_back(text.substr(from));
      return items;
    }
    items.emplace_back(text.substr(from, bar - from));
    from = bar + 1;
  }
}

// @FILEDLG's filter: "*.ext" becomes "EXT files (*.ext)|*.ext" (up to three characters
// after "*.", upper-cased); other text is a filter already.
inline std::string ExpandFileFilter(std::string_view filter) {
  if (filter.substr(0, 2) != "*.") return std::string(filter);
  std::string out = UpperAscii(filter.substr(2, 3));
  out += " files (";
  out += filter;
  out += ")|";
  out += filter;
  return out;
}

}  // namespace cv::dialogs

namespace cv::dialogs {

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
