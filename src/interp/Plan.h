// The plan of a line's first parameter (PreScan.h): what it is made of, and how it is built.
// Only the plans' own two files use this header.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "interp/Interp.h"

namespace cv {

// A planned call's result may be at most this long; a longer one sends the parameter to
// the text splice (which also bounds the line's growth: ParamPlan::fixedGrowth).
inline constexpr size_t kMaxPlanResult = 64;

// One piece of a parameter or argument.
struct PlanPiece {
  enum class Kind : uint8_t { Text, Variable, Call };
  Kind kind = Kind::Text;
  uint8_t slot = 0;    // Variable: 0 for %0, 1..35 for %1..%Z
  int32_t from = 0;    // Text: 0-based index in the line; Call: index into ParamPlan::calls
  int32_t length = 0;  // Text: number of characters
};

struct PlanArg {
  std::vector<PlanPiece> pieces;
  // Simple: no call and at most one piece.  A simple argument without a variable is
  // literal, and its numbers are read once: TextToInt and ParseFixedPoint of its text.
  bool simple = false;
  bool literal = false;
  int32_t integer = 0;
  bool fixedOk = false;
  double fixed = 0;
};

// A call "@NAME(arg, ...)" whose ")" is on the line: "()" holds one empty argument.  A
// call of simple arguments whose function has a kernel for that many arguments keeps the
// kernel (at most one of the two is set): its value is then computed without the handler.
struct PlanCall {
  Fn fn = Fn::None;
  IntegerKernel integer = nullptr;
  OrderKernel compare = nullptr;
  std::vector<PlanArg> args;
};

struct ParamPlan {
  int32_t entry = 0;     // the 1-based read position it is read from; 0: not built yet
  int32_t start = 0;     // 1-based first character (after the blanks)
  bool plain = false;    // evaluated piece by piece
  bool literal = false;  // plain and nothing but text: reading it changes nothing
  int32_t end = 0;       // 1-based position of the comma that ends it, or the length + 1
  std::vector<PlanPiece> pieces;
  std::vector<PlanCall> calls;
  std::vector<uint8_t> slots;  // every variable reference, for the length bound
  size_t fixedGrowth = 0;      // the line's length and the longest results of its calls
  // A literal parameter read as a label: the label's line, -1 for none, or kNotCached.
  int32_t labelLine = kLabelNotCached;
};

// The call whose arguments are being handed out at the moment.
struct PlanFrame {
  const ParamPlan* plan;
  const PlanCall* call;
  size_t next;  // the next argument to hand out
  size_t poolBase;
  PlanFrame* up;
};

struct PlanStore {
  // One entry per line, empty until the line's plan is built: a long script that runs few
  // of its lines pays a pointer per line at its start, not a plan.
  std::vector<std::unique_ptr<ParamPlan>> plans;
  ParamPlan none;
  // Argument buffers: references stay valid while more are added.
  std::deque<std::string> pool;
  size_t poolTop = 0;
  // The value PlannedLineParam evaluates into.
  std::string lineValue;
  // Set when a planned evaluation has to be given up.
  bool failed = false;
};

// Builds the plan of a line's first parameter read from the 1-based position entry: a
// plain plan when every call is of a pure function (by its traits) with all of its
// arguments on the line and no quote is met.
void BuildPlan(ParamPlan& p, const std::string& line, int32_t entry,
               const FunctionTraitsTable& traits);

}  // namespace cv
