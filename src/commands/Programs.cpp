// PriorityNames and the splitting of RUN's command line.
#include "commands/Programs.h"

#include "interp/Keywords.h"

namespace cv {
namespace {

// PriorityNames.
enum class PriorityWord : uint8_t { None, High, RealTime, Idle };
constexpr auto kPriorityNames =
    MakeKeywords<PriorityWord>("HIGHREALTIMEIDLE", {
                                                       {1, PriorityWord::High, "HIGH"},
                                                       {5, PriorityWord::RealTime, "REALTIME"},
                                                       {13, PriorityWord::Idle, "IDLE"},
                                                   });

constexpr size_t kMaxParameters = 1024;

}  // namespace

int32_t PriorityClassFor(std::string_view word) {
  switch (kPriorityNames.Find(word)) {
    case PriorityWord::High:
      return kPriorityHigh;
    case PriorityWord::RealTime:
      return kPriorityRealTime;
    case PriorityWord::Idle:
      return kPriorityIdle;
    default:
      return kPriorityNormal;  // an empty word and any other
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
