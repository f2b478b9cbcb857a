// The pure rules of file listings (LIST FILELIST and @FILE): the attribute letters, which
// entries a directory search keeps and the text of one entry.  No Windows headers, so the rules are
// tested natively.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cv::desktop {

// The Windows file attribute bits the letters choose.
inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrHidden = 0x02;
inline constexpr uint32_t kAttrSystem = 0x04;
inline constexpr uint32_t kAttrVolume = 0x08;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;

// What the attribute letters chose: the attribute mask (0: no filter), the fields in
// their fixed order F, L, Z, T, and whether the listing walks into subdirectories.
struct FileChoice {
  uint32_t mask = 0;
  bool fullName = false;
  bool linkTarget = false;
  bool size = false;
  bool time = false;
  bool recurse = false;

  friend bool operator==(const FileChoice&, const FileChoice&) = default;
};

// The letters, upper-cased and read one by one; other characters are ignored.  Without
// Z and T the full name is switched on.
inline FileChoice ParseAttributeLetters(std::string_view letters) {
  FileChoice c;
  for (char raw : letters) {
    char ch = (raw >= 'a' && raw <= 'z') ? static_cast<char>(raw - 'a' + 'A') : raw;
    switch (ch) {
      case 'R':
        c.mask |= kAttrReadOnly;
        break;
      case 'H':
        c.mask |= kAttrHidden;
        break;
      case 'S':
        c.mask |= kAttrSystem;
        break;
      case 'D':
        c.mask |= kAttrDirectory;
        break;
      case 'A':
        c.mask |= kAttrArchive;
        break;
      case '*':
        c.mask = kAttrDirectory;
        c.recurse = true;
        break;
      case 'F':
        c.fullName = true;
        break;
      case 'L':
        c.linkTarget = true;
        break;
      case 'Z':
        c.size = true;
        break;
      case 'T':
        c.time = true;
        break;
      default:
        break;
    }
  }
  if (!c.size && !c.time) c.fullName = true;
  return c;
}

// Whether a search made with the mask finds an entry with these attributes: ordinary
// files always, hidden, system and directory entries only when their bit is in the mask,
// volume labels never.  (The system's search returns everything; this is the filter.)
inline bool SearchFinds(uint32_t mask, uint32_t attributes) {
  if (attributes & kAttrVolume) return false;
  const uint32_t excluded = ~mask & (kAttrHidden | kAttrSystem | kAttrDirectory);
  return (attributes & excluded) == 0;
}

// Whether a found entry is skipped: a mask is given and the entry has none of its bits.
inline bool SkippedByMask(uint32_t mask, uint32_t attributes) {
  return mask != 0 && (attributes & mask) == 0;
}

// The directory part of a search pattern: up to and including its last "\" or ":",
// empty when it has neither.
inline std::string PatternDirectory(std::string_view pattern) {
  const size_t at = pattern.find_last_of("\\:");
  return at == std::string_view::npos ? std::string() : std::string(pattern.substr(0, at + 1));
}

// The search of a listing path: a path without "." names a directory (all its entries,
// prefix path + "\"); otherwise the path is the pattern and its directory part the prefix.
struct ListSearch {
  std::string pattern;
  std::string prefix;
};
inline ListSearch ListSearchFor(std::string_view path) {
  if (path.find('.') == std::string_view::npos)
    return {std::string(path) + "\\*.*", std::string(path) + "\\"};
  return {std::string(path), PatternDirectory(path)};
}

// One found file as the entry needs it.
struct FoundFile {
  std::string name;
  uint32_t attributes = 0;
  uint64_t size = 0;
  uint32_t dateTime = 0;  // packed, see cv::PackFileDateTime
  std::string linkText;   // target in short form, "|", description; empty: no shortcut
};

// The entry's text: the switched-on fields in the order F, L, Z, T, joined by the
// separator; empty when the mask skips the file.
inline std::string FileEntryText(std::string_view prefix, const FoundFile& file,
                                 const FileChoice& choice, char separator) {
  if (SkippedByMask(choice.mask, file.attributes)) return {};
  std::string text;
  if (choice.fullName) {
    text.append(prefix);
    text.append(file.name);
    text.push_back(separator);
  }
  if (choice.linkTarget) {
    text.append(file.linkText);
    text.push_back(separator);
  }
  if (choice.size) {
    text.append(std::to_string(file.size));
    text.push_back(separator);
  }
  if (choice.time) {
    // Written as a signed number, as @DATETIME writes it, so TextToInt reads it back.
    text.append(std::to_string(static_cast<int32_t>(file.dateTime)));
    text.push_back(separator);
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace cv::desktop
