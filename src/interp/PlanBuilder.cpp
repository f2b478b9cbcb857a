// Building the plan of a line's first parameter from the line's original text.
#include <string_view>

#include "interp/Interp.h"
#include "interp/NumberFormat.h"
#include "interp/Plan.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// Calls nested deeper than this inside one planned parameter are left to the text splice.
constexpr int kMaxPlanDepth = 16;
// Longest function name worth looking up (no table name is longer).
constexpr size_t kMaxName = 96;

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

// Whether a kernel for that many numbers computes the call.
bool KernelTakes(IntegerArgs args, size_t count) {
  switch (args) {
    case IntegerArgs::One:
      return count == 1;
    case IntegerArgs::Two:
      return count == 2;
    case IntegerArgs::Fold:
      return count >= 2;
  }
  return false;
}

// The kernel of a call whose arguments are all simple, from its function's traits.
void ChooseKernel(PlanCall& call, const FunctionTraits& traits) {
  for (const PlanArg& arg : call.args) {
    if (!arg.simple) return;
  }
  const size_t count = call.args.size();
  if (traits.integer != nullptr && KernelTakes(traits.integerArgs, count))
    call.integer = traits.integer;
  else if (traits.compare != nullptr && count == 2)
    call.compare = traits.compare;
}

// Reads the original text the way the scans will meet it.  Positions are 0-based here;
// the scans stop a parameter at a comma or the line's end, and an argument at "," or ")"
// before the line's last character.
class PlanBuilder {
 public:
  PlanBuilder(const std::string& line, ParamPlan& plan, const FunctionTraitsTable& traits)
      : s_(line), n_(line.size()), plan_(plan), traits_(traits) {}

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
    if (call.fn == Fn::None) return false;
    const FunctionTraits* traits = traits_[static_cast<size_t>(call.fn)];
    if (traits == nullptr || !traits->pure) return false;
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
    ChooseKernel(call, *traits);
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

  const std::string& s_;
  const size_t n_;
  ParamPlan& plan_;
  const FunctionTraitsTable& traits_;
};

}  // namespace

void BuildPlan(ParamPlan& p, const std::string& line, int32_t entry,
               const FunctionTraitsTable& traits) {
  p.entry = entry;
  int32_t start = entry;
  const int32_t n = static_cast<int32_t>(line.size());
  while (start < n && line[static_cast<size_t>(start - 1)] == ' ') ++start;
  p.start = start;
  PlanBuilder builder(line, p, traits);
  p.plain = builder.Param(static_cast<size_t>(start - 1));
  p.literal = p.plain && p.slots.empty() && p.calls.empty();
  p.fixedGrowth = line.size() + p.calls.size() * kMaxPlanResult;
  if (!p.plain) {
    p.pieces.clear();
    p.calls.clear();
    p.slots.clear();
  }
}

}  // namespace cv
