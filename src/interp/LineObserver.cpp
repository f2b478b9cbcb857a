// The trace and the profile of a run.
#include "interp/LineObserver.h"

#include <algorithm>

#include "interp/Interp.h"

namespace cv {
namespace {

// Indexes scriptLines without a check, so lineNumber must be a valid zero-based index into the
// script's lines.
const std::string& LineText(const Interp& in, int32_t lineNumber) {
  return in.scriptLines[static_cast<size_t>(lineNumber)];
}

}  // namespace

void LineTrace::BeforeLine(const Interp& in, int32_t lineNumber) {
  // lineNumber is zero-based, so one is added to print the line as an editor numbers it.
  std::fprintf(out_, "%s:%d: %s\n", in.scriptFileName.c_str(), lineNumber + 1,
               LineText(in, lineNumber).c_str());
  std::fflush(out_);  // a run that ends hard keeps its trace
}

void LineProfile::Close(Clock::time_point now) {
  // No open line, either before the first line of a run or after Report has closed the last one.
  if (current_ < 0) return;
  lines_[static_cast<size_t>(current_)].time += now - started_;
  current_ = -1;
}

void LineProfile::BeforeLine(const Interp& in, int32_t lineNumber) {
  const Clock::time_point now = Clock::now();
  Close(now);
  // Grows the table to the script's line count so lineNumber indexes it directly; it never
  // shrinks.
  if (lines_.size() < in.scriptLines.size()) lines_.resize(in.scriptLines.size());
  Entry& e = lines_[static_cast<size_t>(lineNumber)];
  // The post-increment tests the old count, so the text is copied only on a line's first run.
  if (e.runs++ == 0) e.text = LineText(in, lineNumber);
  // Keeping the file name here lets Report work after the run's lines are gone.
  if (fileName_.empty()) fileName_ = in.scriptFileName;
  current_ = lineNumber;
  started_ = now;
}

void LineProfile::Report(std::FILE* out, size_t most) {
  Close(Clock::now());
  Clock::duration total{};
  uint64_t runs = 0;
  size_t seen = 0;
  for (const Entry& e : lines_) {
    if (e.runs == 0) continue;
    total += e.time;
    runs += e.runs;
    ++seen;
  }
  using Ms = std::chrono::duration<double, std::milli>;
  const double totalMs = Ms(total).count();
  // Capping at the lines actually run guarantees each pass of the scan below finds an untaken
  // entry, so best always ends as a real index.
  const size_t shown = std::min(most, seen);
  std::fprintf(out, "%s: profile: %llu lines run in %.3f ms; the %zu costliest lines:\n",
               fileName_.c_str(), static_cast<unsigned long long>(runs), totalMs, shown);
  // The costliest line not shown yet, `shown` times over (equal times in line order): a
  // report is written once, and a plain scan is the least code.
  std::vector<bool> taken(lines_.size());
  for (size_t k = 0; k < shown; ++k) {
    size_t best = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].runs == 0 || taken[i]) continue;
      // Strict > keeps the lower index when times are equal.
      if (best == lines_.size() || lines_[i].time > lines_[best].time) best = i;
    }
    taken[best] = true;
    const Entry& e = lines_[best];
    const double ms = Ms(e.time).count();
    std::fprintf(out, "%s:%zu: %.1f%% of the time, %.3f ms in %llu run%s: %s\n", fileName_.c_str(),
                 best + 1, totalMs > 0 ? 100.0 * ms / totalMs : 0.0, ms,
                 static_cast<unsigned long long>(e.runs), e.runs == 1 ? "" : "s", e.text.c_str());
  }
  std::fflush(out);
}

LineWatch::LineWatch(Interp& in, std::FILE* traceOut, std::FILE* profileOut)
    : in_(in), trace_(traceOut), tracing_(traceOut != nullptr), profileOut_(profileOut) {
  // With neither output wanted no observer is set, so the main loop pays nothing.
  if (tracing_ || profileOut_) in_.lineObserver = this;
}

void LineWatch::BeforeLine(const Interp& in, int32_t lineNumber) {
  if (tracing_) trace_.BeforeLine(in, lineNumber);
  if (profileOut_) profile_.BeforeLine(in, lineNumber);
}

void LineWatch::Finish() {
  // Clears the observer only if it is still this one. Nulling profileOut_ below makes a second
  // call write nothing.
  if (in_.lineObserver == this) in_.lineObserver = nullptr;
  if (profileOut_) profile_.Report(profileOut_);
  profileOut_ = nullptr;
}

}  // namespace cv
