// Evaluating the plans of a line's first parameter without splicing text into the line.
#include "interp/PreScan.h"

#include "interp/Interp.h"
#include "interp/NumberFormat.h"
#include "interp/Plan.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// PlannedLineParam leaves longer values to the cursor, whose buffer is let go of when it
// grew large.
constexpr size_t kMaxLineValue = 4096;

const std::string& SlotValue(const Interp& in, uint8_t slot) {
  return slot == 0 ? in.scriptFileName : in.variables[slot];
}

const std::string& SourceLine(const Interp& in) {
  return in.scriptLines[static_cast<size_t>(in.lineNumber)];
}

// The longest the line can grow to when the plan is evaluated into it.
size_t GrowthBound(const Interp& in, const ParamPlan& p) {
  size_t bound = p.fixedGrowth;
  for (uint8_t slot : p.slots) bound += SlotValue(in, slot).size();
  return bound;
}

// True when the line could reach the longest text while the parameter is evaluated: the
// text splice would then refuse the line, so it must do the reading.
bool LineMayOutgrow(const Interp& in, const ParamPlan& p) {
  return GrowthBound(in, p) > in.maxTextLength;
}

// TextToInt of a simple argument.
int32_t SimpleInt(const Interp& in, const PlanArg& arg) {
  if (arg.literal) return arg.integer;
  return TextToInt(SlotValue(in, arg.pieces[0].slot));
}

// ParseFixedPoint of a simple argument.
bool SimpleFixed(const Interp& in, const PlanArg& arg, double& value) {
  if (arg.literal) {
    value = arg.fixed;
    return arg.fixedOk;
  }
  const std::string& text = SlotValue(in, arg.pieces[0].slot);
  // One to nine digits: the whole number, as ParseFixedPoint reads it.
  if (!text.empty() && text.size() <= 9) {
    uint32_t whole = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
      const uint32_t d = static_cast<uint32_t>(static_cast<unsigned char>(text[i])) - '0';
      if (d > 9) break;
      whole = whole * 10 + d;
    }
    if (i == text.size()) {
      value = static_cast<double>(whole);
      return true;
    }
  }
  return ParseFixedPoint(text, value);
}

// A call with an integer kernel as its handler computes it when every argument is a
// number: the OK flag is set, and the result is the kernel's.  False (nothing changed)
// for a non-number or a kernel that fails: the handler does those.
bool DirectIntegerValue(Interp& in, const PlanCall& call, int32_t& result) {
  const size_t count = call.args.size();
  int32_t v = SimpleInt(in, call.args[0]);
  if (v == kInvalidNumber) return false;
  if (count == 1) {
    if (!call.integer(v, 0, v)) return false;
  }
  for (size_t k = 1; k < count; ++k) {
    const int32_t x = SimpleInt(in, call.args[k]);
    if (x == kInvalidNumber || !call.integer(v, x, v)) return false;
  }
  in.okFlag = true;
  result = v;
  return true;
}

bool DirectInteger(Interp& in, const PlanCall& call, std::string& out) {
  int32_t v;
  if (!DirectIntegerValue(in, call, v)) return false;
  AppendInt(out, v);
  return true;
}

// A call with a comparison kernel, of two numbers: whether the result is "1" (otherwise
// it is empty).  False when an argument is not a number: the handler compares texts.
bool DirectCompareValue(const Interp& in, const PlanCall& call, bool& holds) {
  double x, y;
  if (!SimpleFixed(in, call.args[0], x) || !SimpleFixed(in, call.args[1], y)) return false;
  holds = call.compare(NumberOrder(x, y));
  return true;
}

bool DirectCompare(const Interp& in, const PlanCall& call, std::string& out) {
  bool holds;
  if (!DirectCompareValue(in, call, holds)) return false;
  if (holds) out += '1';
  return true;
}

// Runs a planned call with its arguments handed out from the plan (PlannedNextArg).
bool RunCall(Interp& in, const ParamPlan& p, const PlanCall& call, std::string& result) {
  FunctionHandler handler = in.functions[static_cast<size_t>(call.fn)];
  if (handler == nullptr) return false;
  PreScan& ps = in.prescan;
  PlanStore& store = ps.Store();
  PlanFrame frame{&p, &call, 0, store.poolTop, ps.CurrentCall()};
  ps.EnterCall(&frame);
  ++in.callDepth;
  handler(in, result);
  --in.callDepth;
  ps.EnterCall(frame.up);
  store.poolTop = frame.poolBase;
  // A call with arguments left unread keeps them in the line as text.
  return !store.failed && frame.next >= call.args.size() && result.size() <= kMaxPlanResult;
}

// Appends the value of the pieces; false when a call's handler must not be trusted with
// it (the text splice must read the parameter).
bool AppendPieces(Interp& in, const ParamPlan& p, const std::vector<PlanPiece>& pieces,
                  std::string& out) {
  const std::string& line = SourceLine(in);
  for (const PlanPiece& piece : pieces) {
    switch (piece.kind) {
      case PlanPiece::Kind::Text:
        out.append(line, static_cast<size_t>(piece.from), static_cast<size_t>(piece.length));
        break;
      case PlanPiece::Kind::Variable:
        out.append(SlotValue(in, piece.slot));
        break;
      case PlanPiece::Kind::Call: {
        const PlanCall& call = p.calls[static_cast<size_t>(piece.from)];
        // Computed here only for a function the run has (otherwise the handler's absence
        // is reported by the text splice).
        const bool present = in.functions[static_cast<size_t>(call.fn)] != nullptr;
        if (call.integer != nullptr && present && DirectInteger(in, call, out)) break;
        if (call.compare != nullptr && present && DirectCompare(in, call, out)) break;
        std::string result;
        if (!RunCall(in, p, call, result)) return false;
        out.append(result);
        break;
      }
    }
  }
  return true;
}

// Evaluates a plain plan that is not literal into the line.  False (line, error code and
// OK flag as they were) when the text splice must read the parameter.
inline bool EvaluatePlan(Interp& in, const ParamPlan& p) {
  if (LineMayOutgrow(in, p)) return false;
  // The value is written over the parameter's text, and the rest of the line (still
  // unread) follows it.
  CommandCursor& c = in.cursor;
  PlanStore& store = in.prescan.Store();
  const int32_t errorCode = in.errorCode;
  const bool okFlag = in.okFlag;
  store.failed = false;
  c.line.resize(static_cast<size_t>(p.start - 1));
  if (!AppendPieces(in, p, p.pieces, c.line)) {
    in.errorCode = errorCode;
    in.okFlag = okFlag;
    store.failed = false;
    c.line.assign(SourceLine(in));
    return false;
  }
  return true;
}

// The plan of the loaded line's first parameter, read from the cursor (blanks before it
// are skipped; built on first use).  A line read from another position than the first
// gets a plan that is not plain.
ParamPlan& CursorPlan(Interp& in) {
  PlanStore& store = in.prescan.Store();
  const CommandCursor& c = in.cursor;
  std::unique_ptr<ParamPlan>& slot = store.plans[static_cast<size_t>(in.lineNumber)];
  if (slot == nullptr) {
    slot = std::make_unique<ParamPlan>();
    BuildPlan(*slot, c.line, c.pos, in.functionTraits);
    return *slot;
  }
  return slot->entry == c.pos ? *slot : store.none;
}

// The plan of the line about to run, if an earlier run of it built one.
const ParamPlan* BuiltPlan(Interp& in) {
  return in.prescan.Store().plans[static_cast<size_t>(in.lineNumber)].get();
}

// The one call that is the whole of a plain plan, built by an earlier run of the line
// about to run, when its kernel computes it (integer or comparison, as asked) and its
// function is present; else nullptr.
const PlanCall* SoleDirectCall(Interp& in, bool integer) {
  const ParamPlan* built = BuiltPlan(in);
  if (built == nullptr) return nullptr;
  const ParamPlan& p = *built;
  if (!p.plain || p.pieces.size() != 1 || p.pieces[0].kind != PlanPiece::Kind::Call ||
      in.callDepth != 0 || in.unexpectedError)
    return nullptr;
  const PlanCall& call = p.calls[static_cast<size_t>(p.pieces[0].from)];
  const bool direct = integer ? call.integer != nullptr : call.compare != nullptr;
  if (!direct || in.functions[static_cast<size_t>(call.fn)] == nullptr || LineMayOutgrow(in, p))
    return nullptr;
  return &call;
}

}  // namespace

PreScan::PreScan() : store_(std::make_unique<PlanStore>()) {}
PreScan::~PreScan() = default;

void PreScan::Reset(size_t lineCount) {
  store_->plans.clear();
  store_->plans.resize(lineCount);
  store_->poolTop = 0;
  store_->failed = false;
  frame_ = nullptr;
  served_ = nullptr;
  planned = 0;
}

bool PlannedFirstParam(Interp& in, std::string_view& param) {
  CommandCursor& c = in.cursor;
  if (c.pos > c.Len() || in.callDepth != 0 || in.unexpectedError) return false;
  if (static_cast<size_t>(in.lineNumber) >= in.scriptLines.size()) return false;
  PreScan& ps = in.prescan;
  ParamPlan& p = CursorPlan(in);
  if (!p.plain) return false;
  const int32_t start = p.start;
  int32_t end;
  if (p.literal) {
    end = p.end;
    ps.Serve(&p);
  } else {
    if (!EvaluatePlan(in, p)) return false;
    end = c.Len() + 1;
    const std::string& source = SourceLine(in);
    if (static_cast<size_t>(p.end) <= source.size())
      c.line.append(source, static_cast<size_t>(p.end - 1));
  }
  ++ps.planned;
  c.pos = end;
  if (c.pos <= c.Len()) ++c.pos;  // past the comma
  param = end <= start ? std::string_view()
                       : std::string_view(c.line).substr(static_cast<size_t>(start - 1),
                                                         static_cast<size_t>(end - start));
  return true;
}

bool PlannedLineParam(Interp& in, std::string_view& param) {
  PreScan& ps = in.prescan;
  const ParamPlan* built = BuiltPlan(in);
  if (built == nullptr || !built->plain || in.callDepth != 0 || in.unexpectedError) return false;
  const ParamPlan& p = *built;
  if (p.literal) {
    param = p.end <= p.start ? std::string_view()
                             : std::string_view(SourceLine(in))
                                   .substr(static_cast<size_t>(p.start - 1),
                                           static_cast<size_t>(p.end - p.start));
    ++ps.planned;
    return true;
  }
  // The bound covers the line as well, so a value that fits it fits the line.
  const size_t bound = GrowthBound(in, p);
  if (bound > kMaxLineValue || bound > in.maxTextLength) return false;
  const int32_t errorCode = in.errorCode;
  const bool okFlag = in.okFlag;
  PlanStore& store = ps.Store();
  std::string& value = store.lineValue;
  value.clear();
  store.failed = false;
  if (!AppendPieces(in, p, p.pieces, value)) {
    in.errorCode = errorCode;
    in.okFlag = okFlag;
    store.failed = false;
    return false;
  }
  ++ps.planned;
  param = value;
  return true;
}

bool PlannedLineCompare(Interp& in, bool& holds) {
  const PlanCall* call = SoleDirectCall(in, false);
  if (call == nullptr || !DirectCompareValue(in, *call, holds)) return false;
  ++in.prescan.planned;
  return true;
}

bool PlannedLineInteger(Interp& in, int32_t& value) {
  const PlanCall* call = SoleDirectCall(in, true);
  if (call == nullptr || !DirectIntegerValue(in, *call, value)) return false;
  ++in.prescan.planned;
  return true;
}

int32_t PlannedLabelLine(Interp& in) {
  const ParamPlan* p = BuiltPlan(in);
  if (p == nullptr || !p->literal || p->labelLine < 0) return -1;
  ++in.prescan.planned;
  return p->labelLine;
}

std::string_view PlannedNextArg(Interp& in) {
  PreScan& ps = in.prescan;
  PlanStore& store = ps.Store();
  PlanFrame& f = *ps.CurrentCall();
  if (store.failed || f.next >= f.call->args.size()) return {};
  const PlanArg& arg = f.call->args[f.next++];
  if (arg.pieces.empty()) return {};
  if (arg.pieces.size() == 1) {
    const PlanPiece& piece = arg.pieces.front();
    if (piece.kind == PlanPiece::Kind::Text) {
      return std::string_view(SourceLine(in))
          .substr(static_cast<size_t>(piece.from), static_cast<size_t>(piece.length));
    }
    if (piece.kind == PlanPiece::Kind::Variable) return SlotValue(in, piece.slot);
  }
  if (store.poolTop == store.pool.size()) store.pool.emplace_back();
  std::string& buffer = store.pool[store.poolTop++];
  buffer.clear();
  if (!AppendPieces(in, *f.plan, arg.pieces, buffer)) {
    store.failed = true;
    return {};
  }
  return buffer;
}

bool PlannedArgsDone(const Interp& in) {
  const PlanFrame& f = *in.prescan.CurrentCall();
  return in.prescan.Store().failed || f.next >= f.call->args.size();
}

int32_t* LiteralLabelLine(Interp& in) {
  ParamPlan* served = in.prescan.Served();
  return served != nullptr ? &served->labelLine : nullptr;
}

}  // namespace cv
