// PriorityNames and the splitting of RUN's command line.
#include "commands/Programs.h"

#include "interp/Scanner.h"

namespace cv {
namespace {

// X(position, priority class, "WORD")
#define CV_PRIORITY_NAMES(X)          \
  X(1, kPriorityHigh, "HIGH")         \
  X(5, kPriorityRealTime, "REALTIME") \
  X(13, kPriorityIdle, "IDLE")

constexpr std::string_view kPriorityNames = "HIGHREALTIMEIDLE";

#define CV_ASSERT_ROW(pos, cls, word) \
  static_assert(kPriorityNames.find(word) == (pos)-1, word " first occurs at its position");
CV_PRIORITY_NAMES(CV_ASSERT_ROW)
#undef CV_ASSERT_ROW

constexpr size_t kMaxParameters = 1024;

}  // namespace

int32_t PriorityClassFor(std::string_view word) {
  if (word.empty()) return kPriorityNormal;
  const size_t found = kPriorityNames.find(UpperAscii(word));
  switch (found == std::string_view::npos ? 0 : static_cast<int>(found) + 1) {
#define CV_CASE(pos, cls, word) \
  case pos:                     \
    return cls;
    CV_PRIORITY_NAMES(CV_CASE)
#undef CV_CASE
    default:
      return kPriorityNormal;
  }
}

RunLine SplitRunLine(std::string_view line) {
  RunLine out;
  size_t i = 0;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ' ' && !quoted) break;
    out.program += c;
  }
  // No blank outside quotes, or the blank is the last character: no parameters.
  if (i + 1 >= line.size()) return out;
  while (i < line.size() && line[i] == ' ') ++i;
  out.parameters.assign(line.substr(i, kMaxParameters));
  return out;
}

}  // namespace cv
