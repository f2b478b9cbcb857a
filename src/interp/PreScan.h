// Plans of a line's first parameter, found once from the line's original text, and their
// evaluation without splicing text into the line.
//
// Only the original text of a line is ever scanned: text that expansion inserts is never
// read again.  So what a scan of the first parameter will meet (plain text, variable
// references, calls and where their arguments end) depends on the script's text alone
// and is found once per line.  A parameter whose plan is "plain" (no quotes, every call
// of a function whose row says it is pure (FunctionTraits.h), with all of its arguments
// present up to its ")") is then evaluated piece by piece: each argument is handed to the
// function as a view of the original text, of a variable or of a small buffer, and the
// line receives the finished value in one splice.  The cursor, the line, the error code
// and the OK flag end as the text splice leaves them; whenever that cannot be shown from
// the plan (a function reads fewer arguments than the call has, a result is long, the
// line could reach the longest text), the parameter is read again by the text splice
// from the untouched line.  The plans' own files: Plan.h (what a plan holds),
// PlanBuilder.cpp (building one) and PreScan.cpp (evaluating it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

struct Interp;

struct ParamPlan;
struct PlanFrame;
struct PlanStore;

inline constexpr int32_t kLabelNotCached = -2;

// The plans of one run and the planned call being run.  The plans' own files (Plan.h)
// build and evaluate them; the rest of the engine asks only the questions below.
class PreScan {
 public:
  PreScan();
  ~PreScan();
  PreScan(const PreScan&) = delete;
  PreScan& operator=(const PreScan&) = delete;

  // Forgets every plan, for a script of that many lines.
  void Reset(size_t lineCount);

  // Whether a planned call is running: the argument readers then take its arguments
  // from the plan (PlannedNextArg).
  bool InPlannedCall() const { return frame_ != nullptr; }
  // The literal plan that served the last NextParamView (for label lookups), or nullptr.
  ParamPlan* Served() const { return served_; }
  void Serve(ParamPlan* plan) { served_ = plan; }

  // For the plans' own files: the call being run (nullptr outside one), entered and left
  // in nesting order, and the plans with their buffers.
  PlanFrame* CurrentCall() const { return frame_; }
  void EnterCall(PlanFrame* call) { frame_ = call; }
  PlanStore& Store() { return *store_; }
  const PlanStore& Store() const { return *store_; }

  // Parameters read through their plans in this run.
  size_t planned = 0;

 private:
  PlanFrame* frame_ = nullptr;
  ParamPlan* served_ = nullptr;
  std::unique_ptr<PlanStore> store_;
};

// Reads the first parameter of the freshly loaded line through its plan: true with the
// cursor and line as NextParamView leaves them; false (nothing changed) when the text
// splice must read it.
bool PlannedFirstParam(Interp& in, std::string_view& param);

// The first parameter of the line about to run, read through the plan that an earlier run
// of the same line built, without loading the line into the cursor: a view of the line's
// text or of a buffer of the plans (valid until the next call).  For the lines whose
// command reads nothing else of its line (IF, UNTIL, GOTO, GOSUB, an assignment to a
// variable).  False (nothing changed) when there is no such plan yet, the value may be
// long, or the text splice must read it; the caller then runs the line the usual way.
bool PlannedLineParam(Interp& in, std::string_view& param);

// The same for a first parameter that is one @EQUAL or @GREATER of two numbers, without
// the text of its result: whether it holds (the result "1").  For IF and UNTIL.
bool PlannedLineCompare(Interp& in, bool& holds);
// The same for one integer function (@SUCC, @SUM, ...) of numbers: its value, with the
// OK flag set as the function sets it.  For an assignment to a variable.
bool PlannedLineInteger(Interp& in, int32_t& value);

// The line of the label that the plan of the line about to run names literally, once an
// earlier run of the line found it (the parameter counts as read through its plan); -1
// otherwise.
int32_t PlannedLabelLine(Interp& in);

// The next argument of the planned call being run.
std::string_view PlannedNextArg(Interp& in);
// Whether the planned call being run has no argument left to hand out.
bool PlannedArgsDone(const Interp& in);

// The cached line of the label that the last NextParamView read literally from the line
// (kLabelNotCached until looked up), or nullptr when it was not read literally.
int32_t* LiteralLabelLine(Interp& in);

}  // namespace cv
