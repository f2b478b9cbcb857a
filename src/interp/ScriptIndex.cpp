// Facts about script lines, found once per line.
#include "interp/ScriptIndex.h"

#include <algorithm>

#include "interp/Scanner.h"

namespace cv {

// Returns every line to the NotYet kind with no cached branch targets, and marks the label map for
// a rebuild on the next FindLabel call.
void ScriptIndex::Reset(size_t lineCount) {
  info_.assign(lineCount, LineInfo{});
  labels_.clear();
  labelsBuilt_ = false;
}

// Sets the kind to Nothing first, so each early return leaves a classified line that Line will not
// classify again; an empty line or a label line (":" first) stays Nothing.
const LineInfo& ScriptIndex::Classify(const std::vector<std::string>& lines, int32_t i) {
  LineInfo& li = info_[static_cast<size_t>(i)];
  const std::string& text = lines[static_cast<size_t>(i)];
  int32_t len = static_cast<int32_t>(text.size());
  li.kind = LineInfo::Kind::Nothing;
  if (len == 0 || text[0] == ':') return li;
  int32_t pos = 1;
  while (pos < len && text[static_cast<size_t>(pos - 1)] == ' ') ++pos;
  // Leading blanks are skipped only up to the last character, so a line of one character, or
  // blanks then one character, is Nothing.
  if (pos == len) return li;
  int32_t end = pos;
  while (end <= len && text[static_cast<size_t>(end - 1)] != ' ') ++end;
  li.wordStart = pos;
  li.wordEnd = end;
  char first = UpperChar(text[static_cast<size_t>(pos - 1)]);
  if (first == '\r') return li;
  if (first == '%') {
    li.kind = LineInfo::Kind::Assign;
    // The slot (1..35) of "%x"; 0 for %0, which is no slot, and for no reference.
    auto slotOf = [](char x) { return std::max(VariableSlot(x), 0); };
    // A slot needs at least one character after the "%", e.g. "%A = 5" gives 'A' and slot 10; a
    // lone "%" gives 0.
    li.slot = end - pos > 1 ? slotOf(text[static_cast<size_t>(pos)]) : 0;
    int32_t value = end;
    // Steps over blanks and "=" between the name and the value, so "%A = %A1" leaves value on the
    // second "%".
    while (value <= len && (text[static_cast<size_t>(value - 1)] == ' ' ||
                            text[static_cast<size_t>(value - 1)] == '=')) {
      ++value;
    }
    // value < len guarantees that the character after that "%" exists.
    li.appendsToItself = li.slot > 0 && value < len &&
                         text[static_cast<size_t>(value - 1)] == '%' &&
                         slotOf(text[static_cast<size_t>(value)]) == li.slot;
    li.planned = li.slot > 0 && !li.appendsToItself;
    return li;
  }
  std::string word = UpperAscii(
      std::string_view(text).substr(static_cast<size_t>(pos - 1), static_cast<size_t>(end - pos)));
  li.cmd = LookupCommand(word);
  li.kind = li.cmd == Cmd::None ? LineInfo::Kind::UnknownWord : LineInfo::Kind::Command;
  li.planned =
      li.cmd == Cmd::If || li.cmd == Cmd::Until || li.cmd == Cmd::Goto || li.cmd == Cmd::Gosub;
  return li;
}

LineKindValue ScriptIndex::Block(const std::vector<std::string>& lines, int32_t i) {
  LineInfo& li = info_[static_cast<size_t>(i)];
  if (!li.blockKnown) {
    li.block = LineKind(lines[static_cast<size_t>(i)]);
    li.blockKnown = true;
  }
  return li.block;
}

// The map is built on the first call from all lines; emplace keeps the first line of a repeated
// label, and the key is the whole rest of the line, upper-cased.
int32_t ScriptIndex::FindLabel(const std::vector<std::string>& lines, std::string_view label) {
  if (!labelsBuilt_) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& text = lines[i];
      if (text.empty() || text[0] != ':') continue;
      labels_.emplace(UpperAscii(std::string_view(text).substr(1)), static_cast<int32_t>(i));
    }
    labelsBuilt_ = true;
  }
  // key_ is a reused buffer, so each lookup allocates only when it outgrows earlier labels.
  key_.assign(label);
  UpperAsciiInPlace(key_);
  auto it = labels_.find(key_);
  return it == labels_.end() ? -1 : it->second;
}

namespace {
// The words that open, divide and close a block, as the main loop finds them.
enum class BlockWord : uint8_t { None, If, Else, End };
// The words overlap in the packed text: IF at 1, ELSE at 3 to 6, END at 6 to 8.
constexpr auto kBlockWords = MakeKeywords<BlockWord>(
    "IFELSEND",
    {{1, BlockWord::If, "IF"}, {3, BlockWord::Else, "ELSE"}, {6, BlockWord::End, "END"}});
}  // namespace

LineKindValue LineKind(std::string_view line) {
  size_t len = line.size();
  if (len == 0) return LineKindValue::Other;
  size_t p = 0;
  while (p < len - 1 && line[p] == ' ') ++p;
  if (p == len - 1) return LineKindValue::Other;
  char first = UpperChar(line[p]);
  if (first != 'E' && first != 'I') return LineKindValue::Other;
  size_t blank = line.find(' ', p);
  // With no blank the word stops one character short of the line's end, so that last character
  // never belongs to it.
  size_t end = blank == std::string_view::npos ? len - 1 : blank;
  switch (kBlockWords.Find(line.substr(p, end - p))) {
    case BlockWord::If:
      return LineKindValue::If;
    case BlockWord::Else:
      return LineKindValue::Else;
    case BlockWord::End:
      return LineKindValue::End;
    default:
      return LineKindValue::Other;
  }
}

}  // namespace cv
