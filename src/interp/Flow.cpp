// Flow control commands.  Every jump stores the index of the line before the one that
// runs next, because the main loop adds one after each line.
#include "interp/Flow.h"

#include "interp/PreScan.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

std::string_view TrimControl(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

// The line after which a block skip lands, or kNoMatch.  elseEnds: an ELSE at the
// outermost level ends the skip (a false IF); otherwise ELSE is ignored.
int32_t FindBlockEnd(Interp& in, int32_t from, bool elseEnds) {
  const int32_t count = static_cast<int32_t>(in.scriptLines.size());
  int32_t i = from;
  int32_t level = 1;
  do {
    ++i;
    if (i < count) {
      switch (in.index.Block(in.scriptLines, i)) {
        case LineKindValue::If:
          ++level;
          break;
        case LineKindValue::Else:
          if (elseEnds && level == 1) level = 0;
          break;
        case LineKindValue::End:
          --level;
          break;
        default:
          break;
      }
    }
  } while (level >= 1 && i < count);
  return i < count ? i : LineInfo::kNoMatch;
}

void SkipBlock(Interp& in, bool elseEnds) {
  LineInfo& li = in.index.Raw(in.lineNumber);
  int32_t& cached = elseEnds ? li.falseBranch : li.elseBranch;
  if (cached == LineInfo::kNotCached) cached = FindBlockEnd(in, in.lineNumber, elseEnds);
  if (cached == LineInfo::kNoMatch)
    SetError(in, RunError::UnmatchedBlock);
  else
    in.lineNumber = cached;
}

// GOTO's and GOSUB's label: NextParamRequired, then GotoLabel.  A label written
// literally in the line is looked up once and its line kept with the line's plan.
void JumpToParamLabel(Interp& in) {
  const std::string_view label = NextParamView(in);
  int32_t* cached = LiteralLabelLine(in);
  if (label.empty()) {
    SetError(in, RunError::MissingParameter);
    return;
  }
  if (cached == nullptr) {
    GotoLabel(in, label);
    return;
  }
  if (HasError(in)) return;
  if (*cached == kLabelNotCached) *cached = in.index.FindLabel(in.scriptLines, label);
  if (*cached < 0)
    SetError(in, RunError::MissingLabel);
  else
    in.lineNumber = *cached;
}

void Goto(Interp& in) { JumpToParamLabel(in); }

// GOSUB's return entry; false (error) when the stack is full.
bool PushGosub(Interp& in) {
  if (in.gosubDepth >= kStackLevels) {
    SetError(in, RunError::StackFull);
    return false;
  }
  ++in.gosubDepth;
  in.gosubStack[static_cast<size_t>(in.gosubDepth)] = {in.lineNumber, in.repeatDepth};
  return true;
}

void Gosub(Interp& in) {
  if (PushGosub(in) && !HasError(in)) JumpToParamLabel(in);
}

void Exit(Interp& in) {
  if (in.gosubDepth > 0) {
    const GosubEntry& e = in.gosubStack[static_cast<size_t>(in.gosubDepth)];
    --in.gosubDepth;
    in.lineNumber = e.returnLine;
    in.repeatDepth = e.repeatDepth;
  } else {
    in.stopFlag = true;
  }
}

void Stop(Interp& in) { in.stopFlag = true; }

// A condition holds when its text is not blank.
bool Holds(std::string_view condition) { return !TrimControl(condition).empty(); }

// IF and UNTIL do not jump when reading the condition failed: the run then ends (or the
// trap fires) at this line, so the error is reported where it arose.
void IfOn(Interp& in, bool holds) {
  if (!holds && !HasError(in)) SkipFalseBranch(in);
}

void If(Interp& in) { IfOn(in, Holds(NextParamView(in))); }

void Else(Interp& in) { SkipElseBranch(in); }

void NoAction(Interp&) {}

void Repeat(Interp& in) {
  if (in.repeatDepth >= kStackLevels) {
    SetError(in, RunError::StackFull);
    return;
  }
  ++in.repeatDepth;
  in.repeatStack[static_cast<size_t>(in.repeatDepth)] = in.lineNumber;
}

// UNTIL once its REPEAT is known to be open.
void UntilOn(Interp& in, bool done) {
  if (HasError(in)) return;  // the loop stays open and nothing jumps
  if (done)
    --in.repeatDepth;
  else
    in.lineNumber = in.repeatStack[static_cast<size_t>(in.repeatDepth)];
}

void Until(Interp& in) {
  if (in.repeatDepth == 0) {
    SetError(in, RunError::UntilWithoutRepeat);
    return;
  }
  UntilOn(in, Holds(NextParamView(in)));
}

void Wait(Interp& in) {
  bool forEvent = false;
  bool timed = false;
  uint32_t start = 0;
  uint64_t limit = 0;
  bool first = true;
  for (;;) {
    std::string_view p = NextParamView(in);
    if (!first && p.empty()) break;
    first = false;
    if (EqualsIgnoreCase(p, "EVENT")) {
      forEvent = true;
    } else {
      start = in.host->TickCount();
      int32_t seconds = TextToInt(p);
      if (seconds < 1) seconds = 1;
      limit = static_cast<uint64_t>(seconds) * 1000;
      timed = true;
    }
    if (in.cursor.pos > in.cursor.Len()) break;
  }
  bool expired = false;
  for (;;) {
    in.host->Sleep(in.sleepTime > 0 ? in.sleepTime : 0);
    in.host->ProcessMessages(in);
    expired = timed && static_cast<uint32_t>(in.host->TickCount() - start) >= limit;
    if ((forEvent && !in.pendingEvent.empty()) || expired || in.stopFlag) break;
  }
  if (forEvent && expired && in.pendingEvent.empty()) in.pendingEvent = "TIMER";
}

}  // namespace

void GotoLabel(Interp& in, std::string_view label) {
  if (HasError(in)) return;
  int32_t target = in.index.FindLabel(in.scriptLines, label);
  if (target < 0)
    SetError(in, RunError::MissingLabel);
  else
    in.lineNumber = target;
}

void SkipFalseBranch(Interp& in) { SkipBlock(in, true); }
void SkipElseBranch(Interp& in) { SkipBlock(in, false); }

namespace {

// IF's and UNTIL's condition from the line's plan.
bool PlannedCondition(Interp& in, bool& holds) {
  if (PlannedLineCompare(in, holds)) return true;
  std::string_view param;
  if (!PlannedLineParam(in, param)) return false;
  holds = Holds(param);
  return true;
}

}  // namespace

bool RunPlannedFlowLine(Interp& in, Cmd cmd) {
  if (in.commands[static_cast<size_t>(cmd)] == nullptr) return false;
  bool holds;
  switch (cmd) {
    case Cmd::If:
      if (!PlannedCondition(in, holds)) return false;
      IfOn(in, holds);
      return true;
    case Cmd::Until:
      if (in.repeatDepth == 0 || !PlannedCondition(in, holds)) return false;
      UntilOn(in, holds);
      return true;
    case Cmd::Goto:
    case Cmd::Gosub: {
      if (HasError(in)) return false;
      const int32_t target = PlannedLabelLine(in);
      if (target < 0) return false;
      if (cmd == Cmd::Gosub && !PushGosub(in)) return true;
      in.lineNumber = target;
      return true;
    }
    default:
      return false;
  }
}

bool IgnoresItsLine(Cmd cmd) {
  switch (cmd) {
    case Cmd::Else:
    case Cmd::End:
    case Cmd::Repeat:
    case Cmd::Exit:
    case Cmd::Stop:
    case Cmd::Break:
    case Cmd::Rem:
      return true;
    default:
      return false;
  }
}

constexpr CommandRow kFlowCommands[] = {
    {Cmd::Goto, Goto},    {Cmd::Gosub, Gosub},   {Cmd::Exit, Exit},    {Cmd::Stop, Stop},
    {Cmd::If, If},        {Cmd::Else, Else},     {Cmd::End, NoAction}, {Cmd::Break, NoAction},
    {Cmd::Rem, NoAction}, {Cmd::Repeat, Repeat}, {Cmd::Until, Until},  {Cmd::Wait, Wait},
};

void InstallFlowCommands(Interp& in) { InstallCommands(in, kFlowCommands); }

}  // namespace cv
