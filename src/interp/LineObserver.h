// What sees every line the main loop is about to run: the trace and the profile.
//
// The main loop asks only whether an observer is set (one predictable test per line), so a
// run without one costs what it did before.  Both observers write to a stream the caller
// opened (standard error, or a file that the Windows runtime opens when asked to).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace cv {

struct Interp;

class LineObserver {
 public:
  virtual ~LineObserver() = default;
  // lineNumber is the zero-based index of the line about to run.
  virtual void BeforeLine(const Interp& in, int32_t lineNumber) = 0;
};

// Writes "FILE:LINE: text" for every line run, the line as written.
class LineTrace final : public LineObserver {
 public:
  explicit LineTrace(std::FILE* out) : out_(out) {}
  void BeforeLine(const Interp& in, int32_t lineNumber) override;

 private:
  std::FILE* out_;
};

// Counts the runs of each line and the time from its start to the start of the next line
// run (waits, boxes and the calls a line makes included), and reports the lines that took
// the most time.
class LineProfile final : public LineObserver {
 public:
  void BeforeLine(const Interp& in, int32_t lineNumber) override;
  // Ends the time of the last line and writes the `most` costliest lines, costliest first:
  // "FILE:LINE: S% of the time, T ms in N runs: text", after a heading with the whole.
  // Needs nothing of the run any more (its lines may be gone).
  void Report(std::FILE* out, size_t most = 20);

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    uint64_t runs = 0;
    Clock::duration time{};
    std::string text;  // the line as written, kept at its first run
  };
  void Close(Clock::time_point now);

  std::string fileName_;
  std::vector<Entry> lines_;
  int32_t current_ = -1;
  Clock::time_point started_{};
};

// The trace and the profile of one run, either or both: while it lives and is not finished
// it is the run's observer (none is set when neither is wanted); Finish, or its end,
// writes the profile.
class LineWatch final : public LineObserver {
 public:
  // Where the trace and the profile go; nullptr for one that is not wanted.
  LineWatch(Interp& in, std::FILE* traceOut, std::FILE* profileOut);
  ~LineWatch() override { Finish(); }
  LineWatch(const LineWatch&) = delete;
  LineWatch& operator=(const LineWatch&) = delete;

  void BeforeLine(const Interp& in, int32_t lineNumber) override;
  // Stops watching and writes the profile.  Once.
  void Finish();

 private:
  Interp& in_;
  LineTrace trace_;
  LineProfile profile_;
  bool tracing_;
  std::FILE* profileOut_;
};

}  // namespace cv
