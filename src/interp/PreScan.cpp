// Plans of a line's first parameter and their evaluation without splicing text.
#include "interp/PreScan.h"

#include <cstring>
#include <deque>
#include <limits>

#include "interp/Interp.h"
#include "interp/NumberFormat.h"
#include "interp/Scanner.h"

namespace cv {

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

// How a call is evaluated when it can be done without the function's handler: the
// integer functions and the comparisons of numbers, with simple arguments only.
enum class Direct : uint8_t { None, Integer, Compare };

// A call "@NAME(arg, ...)" whose ")" is on the line: "()" holds one empty argument.
struct PlanCall {
  Fn fn = Fn::None;
  Direct direct = Direct::None;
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
};

// PlannedLineParam leaves longer values to the cursor, whose buffer is let go of when it
// grew large.
constexpr size_t kMaxLineValue = 4096;

namespace {

// Calls nested deeper than this inside one planned parameter are left to the text splice.
constexpr int kMaxPlanDepth = 16;
// A planned call's result may be at most this long; a longer one sends the parameter to
// the text splice (which also bounds the line's growth, see LineMayOutgrow).
constexpr size_t kMaxPlanResult = 64;
// Longest function name worth looking up (no table name is longer).
constexpr size_t kMaxName = 96;

const std::string& SlotValue(const Interp& in, uint8_t slot) {
  return slot == 0 ? in.scriptFileName : in.variables[slot];
}

void AddText(std::vector<PlanPiece>& pieces, size_t at) {
  if (!pieces.empty() && pieces.back().kind == PlanPiece::Kind::Text &&
      static_cast<size_t>(pieces.back().from + pieces.back().length) == at) {
    ++pieces.back().length;
    return;
  }
  PlanPiece p;
  p.from = static_cast<int32_t>(at);
  p.length = 1;
  pieces.push_back(p);
}

// Reads the original text the way the scans will meet it.  Positions are 0-based here;
// the scans stop a parameter at a comma or the line's end, and an argument at "," or ")"
// before the line's last character.
class PlanBuilder {
 public:
  PlanBuilder(const std::string& line, ParamPlan& plan) : s_(line), n_(line.size()), plan_(plan) {}

  bool Param(size_t i) {
    while (i < n_) {
      const char ch = s_[i];
      if (ch == ',') break;
      if (!Piece(i, plan_.pieces, 1)) return false;
    }
    plan_.end = static_cast<int32_t>(i) + 1;
    return true;
  }

 private:
  // One character or reference at i, moving i past it.
  bool Piece(size_t& i, std::vector<PlanPiece>& pieces, int depth) {
    const char ch = s_[i];
    if (ch == '"') return false;
    if (ch == '%' && i + 1 < n_ && VariableSlot(s_[i + 1]) >= 0) {
      PlanPiece p;
      p.kind = PlanPiece::Kind::Variable;
      p.slot = static_cast<uint8_t>(VariableSlot(s_[i + 1]));
      pieces.push_back(p);
      plan_.slots.push_back(p.slot);
      i += 2;
      return true;
    }
    if (ch == '@') {
      const int32_t index = static_cast<int32_t>(plan_.calls.size());
      if (!Call(i, depth)) return false;
      PlanPiece p;
      p.kind = PlanPiece::Kind::Call;
      p.from = index;
      pieces.push_back(p);
      return true;
    }
    AddText(pieces, i);
    ++i;
    return true;
  }

  // A call from its "@" at i through its ")"; i ends behind the ")".
  bool Call(size_t& i, int depth) {
    if (depth > kMaxPlanDepth || n_ < 2) return false;
    // The evaluator looks for "(" from the second character behind "@" up to the one
    // before the line's last.
    size_t open = i + 2;
    while (open + 1 < n_ && s_[open] != '(') ++open;
    if (open + 1 >= n_) return false;
    const size_t nameLen = open - i - 1;
    if (nameLen > kMaxName) return false;
    char name[kMaxName];
    for (size_t k = 0; k < nameLen; ++k) name[k] = UpperChar(s_[i + 1 + k]);
    PlanCall call;
    call.fn = LookupFunction(std::string_view(name, nameLen));
    if (call.fn == Fn::None || !IsPlanFunction(call.fn)) return false;
    const size_t index = plan_.calls.size();
    plan_.calls.emplace_back();  // its place, so that inner calls come after it
    size_t k = open;             // on "(" or the "," behind the previous argument
    for (;;) {
      ++k;
      while (k + 1 < n_ && s_[k] == ' ') ++k;
      PlanArg arg;
      for (;;) {
        // An argument may reach the character before the line's last; the last one
        // can only be the call's ")".
        if (k + 1 >= n_) {
          if (k + 1 == n_ && s_[k] == ')') break;
          return false;
        }
        if (s_[k] == ',' || s_[k] == ')') break;
        if (!Piece(k, arg.pieces, depth + 1)) return false;
      }
      Classify(arg);
      call.args.push_back(std::move(arg));
      if (s_[k] == ')') break;
    }
    call.direct = DirectFor(call);
    plan_.calls[index] = std::move(call);
    i = k + 1;
    return true;
  }

  void Classify(PlanArg& arg) const {
    const size_t pieces = arg.pieces.size();
    arg.simple = pieces == 0 || (pieces == 1 && arg.pieces[0].kind != PlanPiece::Kind::Call);
    arg.literal = pieces == 0 || (pieces == 1 && arg.pieces[0].kind == PlanPiece::Kind::Text);
    if (!arg.literal) return;
    std::string_view text;
    if (pieces == 1) {
      text = std::string_view(s_).substr(static_cast<size_t>(arg.pieces[0].from),
                                         static_cast<size_t>(arg.pieces[0].length));
    }
    arg.integer = TextToInt(text);
    arg.fixedOk = ParseFixedPoint(text, arg.fixed);
  }

  static Direct DirectFor(const PlanCall& call) {
    for (const PlanArg& arg : call.args) {
      if (!arg.simple) return Direct::None;
    }
    const size_t k = call.args.size();
    switch (call.fn) {
      case Fn::Succ:
      case Fn::Pred:
        return k == 1 ? Direct::Integer : Direct::None;
      case Fn::Diff:
      case Fn::Prod:
      case Fn::Div:
        return k == 2 ? Direct::Integer : Direct::None;
      case Fn::Sum:
        return k >= 2 ? Direct::Integer : Direct::None;
      case Fn::Equal:
      case Fn::Greater:
        return k == 2 ? Direct::Compare : Direct::None;
      default:
        return Direct::None;
    }
  }

  const std::string& s_;
  const size_t n_;
  ParamPlan& plan_;
};

// TextToInt and ParseFixedPoint of a simple argument.
int32_t SimpleInt(const Interp& in, const PlanArg& arg);
bool SimpleFixed(const Interp& in, const PlanArg& arg, double& value);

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

bool AppendPieces(Interp& in, const ParamPlan& p, const std::vector<PlanPiece>& pieces,
                  std::string& out);

int32_t SimpleInt(const Interp& in, const PlanArg& arg) {
  if (arg.literal) return arg.integer;
  return TextToInt(SlotValue(in, arg.pieces[0].slot));
}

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

// The integer functions as their handler computes them when every argument is a number:
// the OK flag is set, and the result is the wrapped-around value.  False (nothing
// changed) for a non-number or a division that fails: the handler does those.
bool DirectIntegerValue(Interp& in, const PlanCall& call, int32_t& result) {
  uint32_t v = 0;
  uint32_t b = 0;
  for (size_t k = 0; k < call.args.size(); ++k) {
    const int32_t x = SimpleInt(in, call.args[k]);
    if (x == kInvalidNumber) return false;
    if (k == 0)
      v = static_cast<uint32_t>(x);
    else if (call.fn == Fn::Sum)
      v += static_cast<uint32_t>(x);
    else
      b = static_cast<uint32_t>(x);
  }
  switch (call.fn) {
    case Fn::Succ:
      v += 1;
      break;
    case Fn::Pred:
      v -= 1;
      break;
    case Fn::Diff:
      v -= b;
      break;
    case Fn::Prod:
      v *= b;
      break;
    case Fn::Div: {
      const int32_t sa = static_cast<int32_t>(v);
      const int32_t sb = static_cast<int32_t>(b);
      if (sb == 0 || (sa == std::numeric_limits<int32_t>::min() && sb == -1)) return false;
      v = static_cast<uint32_t>(sa / sb);
      break;
    }
    default:
      break;
  }
  in.okFlag = true;
  result = static_cast<int32_t>(v);
  return true;
}

bool DirectInteger(Interp& in, const PlanCall& call, std::string& out) {
  int32_t v;
  if (!DirectIntegerValue(in, call, v)) return false;
  AppendInt(out, v);
  return true;
}

// @EQUAL and @GREATER of two numbers (the handler compares texts): whether the result is
// "1" (otherwise it is empty).
bool DirectCompareValue(const Interp& in, const PlanCall& call, bool& holds) {
  double x, y;
  if (!SimpleFixed(in, call.args[0], x) || !SimpleFixed(in, call.args[1], y)) return false;
  const int cmp = x < y ? -1 : (x > y ? 1 : 0);
  holds = call.fn == Fn::Equal ? cmp == 0 : cmp > 0;
  return true;
}

bool DirectCompare(const Interp& in, const PlanCall& call, std::string& out) {
  bool holds;
  if (!DirectCompareValue(in, call, holds)) return false;
  if (holds) out += '1';
  return true;
}

// Runs a planned call with its arguments handed out from the plan.
bool RunCall(Interp& in, const ParamPlan& p, const PlanCall& call, std::string& result) {
  FunctionHandler handler = in.functions[static_cast<size_t>(call.fn)];
  if (handler == nullptr) return false;
  PreScan& ps = in.prescan;
  PlanFrame frame{&p, &call, 0, ps.store->poolTop, ps.frame};
  ps.frame = &frame;
  ++in.callDepth;
  handler(in, result);
  --in.callDepth;
  ps.frame = frame.up;
  ps.store->poolTop = frame.poolBase;
  // A call with arguments left unread keeps them in the line as text.
  return !ps.failed && frame.next >= call.args.size() && result.size() <= kMaxPlanResult;
}

bool AppendPieces(Interp& in, const ParamPlan& p, const std::vector<PlanPiece>& pieces,
                  std::string& out) {
  const std::string& line = in.scriptLines[static_cast<size_t>(in.lineNumber)];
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
        if (call.direct == Direct::Integer && present && DirectInteger(in, call, out)) break;
        if (call.direct == Direct::Compare && present && DirectCompare(in, call, out)) break;
        std::string result;
        if (!RunCall(in, p, call, result)) return false;
        out.append(result);
        break;
      }
    }
  }
  return true;
}

}  // namespace

bool IsPlanFunction(Fn fn) {
  switch (fn) {
    case Fn::Sum:
    case Fn::Diff:
    case Fn::Prod:
    case Fn::Div:
    case Fn::Succ:
    case Fn::Pred:
    case Fn::Zero:
    case Fn::Numeric:
    case Fn::Equal:
    case Fn::Greater:
    case Fn::Len:
    case Fn::Not:
    case Fn::Null:
    case Fn::Both:
      return true;
    default:
      return false;
  }
}

PreScan::PreScan() : store(std::make_unique<PlanStore>()) {}
PreScan::~PreScan() = default;

void PreScan::Reset(size_t lineCount) {
  store->plans.clear();
  store->plans.resize(lineCount);
  store->poolTop = 0;
  frame = nullptr;
  failed = false;
  served = nullptr;
  planned = 0;
}

namespace {

__attribute__((noinline)) void BuildPlan(ParamPlan& p, const std::string& line, int32_t entry) {
  p.entry = entry;
  int32_t start = entry;
  const int32_t n = static_cast<int32_t>(line.size());
  while (start < n && line[static_cast<size_t>(start - 1)] == ' ') ++start;
  p.start = start;
  PlanBuilder builder(line, p);
  p.plain = builder.Param(static_cast<size_t>(start - 1));
  p.literal = p.plain && p.slots.empty() && p.calls.empty();
  p.fixedGrowth = line.size() + p.calls.size() * kMaxPlanResult;
  if (!p.plain) {
    p.pieces.clear();
    p.calls.clear();
    p.slots.clear();
  }
}

}  // namespace

ParamPlan& PreScan::Plan(const std::string& line, int32_t i, int32_t entry) {
  std::unique_ptr<ParamPlan>& slot = store->plans[static_cast<size_t>(i)];
  if (slot == nullptr) {
    slot = std::make_unique<ParamPlan>();
    BuildPlan(*slot, line, entry);
    return *slot;
  }
  return slot->entry == entry ? *slot : store->none;
}

namespace {

// Evaluates a plain plan that is not literal into the line.  False (line, error code and
// OK flag as they were) when the text splice must read the parameter.
inline bool EvaluatePlan(Interp& in, const ParamPlan& p) {
  if (LineMayOutgrow(in, p)) return false;
  // The value is written over the parameter's text, and the rest of the line (still
  // unread) follows it.
  CommandCursor& c = in.cursor;
  PreScan& ps = in.prescan;
  const int32_t errorCode = in.errorCode;
  const bool okFlag = in.okFlag;
  const std::string& source = in.scriptLines[static_cast<size_t>(in.lineNumber)];
  ps.failed = false;
  c.line.resize(static_cast<size_t>(p.start - 1));
  if (!AppendPieces(in, p, p.pieces, c.line)) {
    in.errorCode = errorCode;
    in.okFlag = okFlag;
    ps.failed = false;
    c.line.assign(source);
    return false;
  }
  return true;
}

}  // namespace

bool PlannedFirstParam(Interp& in, std::string_view& param) {
  CommandCursor& c = in.cursor;
  if (c.pos > c.Len() || in.callDepth != 0 || in.unexpectedError) return false;
  if (static_cast<size_t>(in.lineNumber) >= in.scriptLines.size()) return false;
  PreScan& ps = in.prescan;
  ParamPlan& p = ps.Plan(c.line, in.lineNumber, c.pos);
  if (!p.plain) return false;
  const int32_t start = p.start;
  int32_t end;
  if (p.literal) {
    end = p.end;
    ps.served = &p;
  } else {
    if (!EvaluatePlan(in, p)) return false;
    end = c.Len() + 1;
    const std::string& source = in.scriptLines[static_cast<size_t>(in.lineNumber)];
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

namespace {

// The plan of the line about to run, if an earlier run of it built one.
const ParamPlan* BuiltPlan(const Interp& in) {
  return in.prescan.store->plans[static_cast<size_t>(in.lineNumber)].get();
}

}  // namespace

bool PlannedLineParam(Interp& in, std::string_view& param) {
  PreScan& ps = in.prescan;
  const ParamPlan* built = BuiltPlan(in);
  if (built == nullptr || !built->plain || in.callDepth != 0 || in.unexpectedError) return false;
  const ParamPlan& p = *built;
  const std::string& source = in.scriptLines[static_cast<size_t>(in.lineNumber)];
  if (p.literal) {
    param = p.end <= p.start
                ? std::string_view()
                : std::string_view(source).substr(static_cast<size_t>(p.start - 1),
                                                  static_cast<size_t>(p.end - p.start));
    ++ps.planned;
    return true;
  }
  // The bound covers the line as well, so a value that fits it fits the line.
  const size_t bound = GrowthBound(in, p);
  if (bound > kMaxLineValue || bound > in.maxTextLength) return false;
  const int32_t errorCode = in.errorCode;
  const bool okFlag = in.okFlag;
  std::string& value = ps.store->lineValue;
  value.clear();
  ps.failed = false;
  if (!AppendPieces(in, p, p.pieces, value)) {
    in.errorCode = errorCode;
    in.okFlag = okFlag;
    ps.failed = false;
    return false;
  }
  ++ps.planned;
  param = value;
  return true;
}

namespace {

// The one call that is the whole of a plain plan, built by an earlier run of the line
// about to run, when it is computed directly (kind) and its function is present; else
// nullptr.
const PlanCall* SoleDirectCall(const Interp& in, Direct kind) {
  const ParamPlan* built = BuiltPlan(in);
  if (built == nullptr) return nullptr;
  const ParamPlan& p = *built;
  if (!p.plain || p.pieces.size() != 1 || p.pieces[0].kind != PlanPiece::Kind::Call ||
      in.callDepth != 0 || in.unexpectedError)
    return nullptr;
  const PlanCall& call = p.calls[static_cast<size_t>(p.pieces[0].from)];
  if (call.direct != kind || in.functions[static_cast<size_t>(call.fn)] == nullptr ||
      LineMayOutgrow(in, p))
    return nullptr;
  return &call;
}

}  // namespace

bool PlannedLineCompare(Interp& in, bool& holds) {
  const PlanCall* call = SoleDirectCall(in, Direct::Compare);
  if (call == nullptr || !DirectCompareValue(in, *call, holds)) return false;
  ++in.prescan.planned;
  return true;
}

bool PlannedLineInteger(Interp& in, int32_t& value) {
  const PlanCall* call = SoleDirectCall(in, Direct::Integer);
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
  PlanFrame& f = *ps.frame;
  if (ps.failed || f.next >= f.call->args.size()) return {};
  const PlanArg& arg = f.call->args[f.next++];
  if (arg.pieces.empty()) return {};
  if (arg.pieces.size() == 1) {
    const PlanPiece& piece = arg.pieces.front();
    if (piece.kind == PlanPiece::Kind::Text) {
      return std::string_view(in.scriptLines[static_cast<size_t>(in.lineNumber)])
          .substr(static_cast<size_t>(piece.from), static_cast<size_t>(piece.length));
    }
    if (piece.kind == PlanPiece::Kind::Variable) return SlotValue(in, piece.slot);
  }
  PlanStore& store = *ps.store;
  if (store.poolTop == store.pool.size()) store.pool.emplace_back();
  std::string& buffer = store.pool[store.poolTop++];
  buffer.clear();
  if (!AppendPieces(in, *f.plan, arg.pieces, buffer)) {
    ps.failed = true;
    return {};
  }
  return buffer;
}

bool PlannedArgsDone(const Interp& in) {
  const PlanFrame& f = *in.prescan.frame;
  return in.prescan.failed || f.next >= f.call->args.size();
}

}  // namespace cv

namespace cv {
int32_t* LiteralLabelLine(Interp& in) {
  return in.prescan.served != nullptr ? &in.prescan.served->labelLine : nullptr;
}
}  // namespace cv
