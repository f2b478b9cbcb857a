// Facts about the script's lines that depend only on their text.
//
// The script never changes during a run, so the command word's table row, the line of
// a label and the end of an IF or ELSE block are found once and reused.  Every answer
// is the one a fresh search from the line's text would give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interp/Tables.h"

namespace cv {

enum class LineKindValue : uint8_t { Other, If, Else, End };

struct LineInfo {
  enum class Kind : uint8_t { NotYet, Nothing, Assign, Command, UnknownWord };
  Kind kind = Kind::NotYet;
  Cmd cmd = Cmd::None;
  bool blockKnown = false;
  LineKindValue block = LineKindValue::Other;
  int32_t wordStart = 0;  // 1-based first character of the command word
  int32_t wordEnd = 0;    // 1-based position after the word (a blank or Len + 1)
  // For an assignment: the variable's slot (1..35), or 0 when the name names none.
  int32_t slot = 0;
  // For an assignment: the value starts with a reference to that variable ("%X = %X...").
  bool appendsToItself = false;
  // The line may run from the plan of its first parameter once that is built: IF, UNTIL,
  // GOTO, GOSUB, or an assignment to a variable that is no append.
  bool planned = false;
  // Cached targets of SkipFalseBranch and SkipElseBranch: kNotCached, kNoMatch or a line.
  int32_t falseBranch = kNotCached;
  int32_t elseBranch = kNotCached;

  static constexpr int32_t kNotCached = -2;
  static constexpr int32_t kNoMatch = -1;
};

class ScriptIndex {
 public:
  void Reset(size_t lineCount);
  // The command word facts of line i (found on first use).
  const LineInfo& Line(const std::vector<std::string>& lines, int32_t i) {
    const LineInfo& li = info_[static_cast<size_t>(i)];
    return li.kind != LineInfo::Kind::NotYet ? li : Classify(lines, i);
  }
  LineKindValue Block(const std::vector<std::string>& lines, int32_t i);
  LineInfo& Raw(int32_t i) { return info_[static_cast<size_t>(i)]; }
  // The first line that is ":" + label ignoring the case of a..z, or -1.
  int32_t FindLabel(const std::vector<std::string>& lines, std::string_view label);

 private:
  const LineInfo& Classify(const std::vector<std::string>& lines, int32_t i);

  std::vector<LineInfo> info_;
  std::unordered_map<std::string, int32_t> labels_;
  bool labelsBuilt_ = false;
  std::string key_;
};

// Classifies a line for block skipping: IF, ELSE, END or other.
LineKindValue LineKind(std::string_view line);

}  // namespace cv
