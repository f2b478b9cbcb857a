// PriorityNames and the splitting of RUN's command line.
#include "commands/Programs.h"

#include "interp/Keywords.h"

namespace cv {
namespace {

// PriorityNames, each with its priority class.
enum class PriorityWord : uint8_t { None, High, RealTime, Idle };
constexpr auto kPriorityNames = MakeKeywords<PriorityWord, int32_t>(
    "HIGHREALTIMEIDLE", {
                            {1, PriorityWord::High, "HIGH", kPriorityHigh},
                            {5, PriorityWord::RealTime, "REALTIME", kPriorityRealTime},
                            {13, PriorityWord::Idle, "IDLE", kPriorityIdle},
                        });

constexpr size_t kMaxParameters = 1024;

}  // namespace

int32_t PriorityClassFor(std::string_view word) {
  return kPriorityNames.FindValue(word).value_or(kPriorityNormal);  // empty and any other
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
