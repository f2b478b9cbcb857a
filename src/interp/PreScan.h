// Plans of a line's first parameter, found once from the line's original text, and their
// evaluation without splicing text into the line.
//
// Only the original text of a line is ever scanned: text that expansion inserts is never
// read again.  So what a scan of the first parameter will meet (plain text, variable
// references, calls and where their arguments end) depends on the script's text alone
// and is found once per line.  A parameter whose plan is "plain" (no quotes, every call
// one of the functions below with all of its arguments present up to its ")") is then
// evaluated piece by piece: each argument is handed to the function as a view of the
// original text, of a variable or of a small buffer, and the line receives the finished
// value in one splice.  The cursor, the line, the error code and the OK flag end as the
// text splice leaves them; whenever that cannot be shown from the plan (a function
// reads fewer arguments than the call has, a result is long, the line could reach the
// longest text), the parameter is read again by the text splice from the untouched line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interp/Tables.h"

namespace cv {

struct Interp;

struct ParamPlan;
struct PlanFrame;

inline constexpr int32_t kLabelNotCached = -2;
struct PlanStore;

class PreScan {
 public:
  PreScan();
  ~PreScan();
  PreScan(const PreScan&) = delete;
  PreScan& operator=(const PreScan&) = delete;

  void Reset(size_t lineCount);
  // The plan of line i's first parameter, read from the 1-based position entry (blanks
  // before it are skipped; built on first use).  A line read from another position than
  // the first gets a plan that is not plain.
  ParamPlan& Plan(const std::string& line, int32_t i, int32_t entry);

  // Set while a planned call runs: the argument readers take its arguments from here.
  PlanFrame* frame = nullptr;
  // Set when a planned evaluation has to be given up.
  bool failed = false;
  // The literal plan that served the last NextParamView, for label lookups.
  ParamPlan* served = nullptr;
  // Parameters read through their plans in this run.
  size_t planned = 0;
  // The plans and the argument buffers.
  std::unique_ptr<PlanStore> store;
};

// The functions whose handlers read their arguments only through the argument readers
// and change nothing but their result, ErrorCode and OkFlag.
bool IsPlanFunction(Fn fn);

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
