// The trace and the profile of a run.
#include "interp/LineObserver.h"

#include <algorithm>

#include "interp/Interp.h"

namespace cv {
namespace {

const std::string& LineText(const Interp& in, int32_t lineNumber) {
  return in.scriptLines[static_cast<size_t>(lineNumber)];
}

}  // namespace

void LineTrace::BeforeLine(const Interp& in, int32_t lineNumber) {
  std::fprintf(out_, "%s:%d: %s\n", in.scriptFileName.c_str(), lineNumber + 1,
               LineText(in, lineNumber).c_str());
  std::fflush(out_);  // a run that ends hard keeps its trace
}

void LineProfile::Close(Clock::time_point now) {
  if (current_ < 0) return;
  lines_[static_cast<size_t>(current_)].time += now - started_;
  current_ = -1;
}

void LineProfile::BeforeLine(const Interp& in, int32_t lineNumber) {
  const Clock::time_point now = Clock::now();
  Close(now);
  if (lines_.size() < in.scriptLines.size()) lines_.resize(in.scriptLines.size());
  Entry& e = lines_[static_cast<size_t>(lineNumber)];
  if (e.runs++ == 0) e.text = LineText(in, lineNumber);
  if (fileName_.empty()) fileName_ = in.scriptFileName;
  current_ = lineNumber;
  started_ = now;
}

void LineProfile::Report(std::FILE* out, size_t most) {
  Close(Clock::now());
  std::vector<int32_t> order;
  Clock::duration total{};
  uint64_t runs = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].runs == 0) continue;
    order.push_back(static_cast<int32_t>(i));
    total += lines_[i].time;
    runs += lines_[i].runs;
  }
  // Costliest first; equal times in line order.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return lines_[static_cast<size_t>(a)].time > lines_[static_cast<size_t>(b)].time;
  });
  using Ms = std::chrono::duration<double, std::milli>;
  const double totalMs = Ms(total).count();
  std::fprintf(out, "%s: profile: %llu lines run in %.3f ms; the %zu costliest lines:\n",
               fileName_.c_str(), static_cast<unsigned long long>(runs), totalMs,
               std::min(most, order.size()));
  for (size_t k = 0; k < order.size() && k < most; ++k) {
    const int32_t line = order[k];
    const Entry& e = lines_[static_cast<size_t>(line)];
    const double ms = Ms(e.time).count();
    std::fprintf(out, "%s:%d: %.1f%% of the time, %.3f ms in %llu run%s: %s\n", fileName_.c_str(),
                 line + 1, totalMs > 0 ? 100.0 * ms / totalMs : 0.0, ms,
                 static_cast<unsigned long long>(e.runs), e.runs == 1 ? "" : "s", e.text.c_str());
  }
  std::fflush(out);
}

}  // namespace cv
