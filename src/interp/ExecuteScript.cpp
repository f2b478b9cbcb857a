// The main loop: one line after another until the run ends.
#include "interp/ExecuteScript.h"

#include <cstdio>

#include "interp/Evaluate.h"
#include "interp/Flow.h"
#include "interp/LineObserver.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

[[gnu::always_inline]] inline void LoadCursor(Interp& in, int32_t pos) {
  std::string& line = in.cursor.line;
  // A buffer that grew to hold a large expansion is not kept for the next line.
  if (line.capacity() > kKeptCapacity) [[unlikely]]
    StoreInFreshStorage(in, line, {});
  line.assign(in.scriptLines[static_cast<size_t>(in.lineNumber)]);
  in.cursor.pos = pos;
  in.cursor.fresh = true;
}

void SetCommandWord(Interp& in, const LineInfo& li) {
  in.commandWord.assign(in.cursor.line, static_cast<size_t>(li.wordStart - 1),
                        static_cast<size_t>(li.wordEnd - li.wordStart));
  UpperAsciiInPlace(in.commandWord);
}

// "%X = value": the "=" must be among the blanks after the variable's name.
void Assignment(Interp& in, const LineInfo& li) {
  CommandCursor& c = in.cursor;
  bool sawEquals = false;
  while (c.pos <= c.Len()) {
    char ch = c.line[static_cast<size_t>(c.pos - 1)];
    if (ch == '=')
      sawEquals = true;
    else if (ch != ' ')
      break;
    ++c.pos;
  }
  if (!sawEquals) {
    SetError(in, RunError::MissingEquals);
    return;
  }
  if (li.appendsToItself && AppendInPlace(in, li.slot)) return;
  std::string_view value = NextParamView(in);
  if (in.unexpectedError) return;  // the value could not be formed
  if (li.slot > 0) {
    StoreText(in, in.variables[static_cast<size_t>(li.slot)], value);
  } else {
    SetCommandWord(in, li);
    AssignValue(in, in.commandWord, value);
  }
}

// "%X = value" from the plan an earlier run of the line built (see PlannedLineParam).
bool PlannedAssignment(Interp& in, const LineInfo& li) {
  std::string& variable = in.variables[static_cast<size_t>(li.slot)];
  int32_t number;
  if (PlannedLineInteger(in, number)) {
    // A number's text is short: it goes where the variable's text was, whose storage
    // stays unless it is large (as StoreText keeps it).
    if (variable.capacity() > kKeptCapacity) [[unlikely]]
      StoreInFreshStorage(in, variable, {});
    variable.clear();
    AppendInt(variable, number);
    return true;
  }
  std::string_view value;
  if (!PlannedLineParam(in, value)) return false;
  StoreText(in, variable, value);
  return true;
}

void UnknownCommand(Interp& in) {
  SetError(in, RunError::UnknownCommand);
  for (auto& lib : in.extensionLibraries) {
    if (!EqualsIgnoreCase(in.commandWord, lib->name)) continue;
    ClearError(in);
    std::string block = BuildExtArgBlock(in, false);
    int32_t status = 0;
    if (!lib->CallCommand(block, status)) {
      SetError(in, RunError::ExtensionFault);
    } else {
      in.okFlag = status >= 0;
      if (status > 0) in.errorCode = status;
    }
    break;
  }
}

// After every line: a trapped error jumps to the trap label; a missing label lets the
// original error end the run.
void ApplyErrorTrap(Interp& in) {
  if (!HasError(in) || in.errorTrapLabel.empty()) return;
  in.trappedError = in.errorCode;
  ClearError(in);
  in.trappedLine = in.lineNumber;
  GotoLabel(in, in.errorTrapLabel);
  if (HasError(in, RunError::MissingLabel)) in.errorCode = in.trappedError;
}

}  // namespace

void ExecuteScript(Interp& in) {
  ClearError(in);
  in.stopFlag = false;
  in.unexpectedError = false;
  in.callDepth = 0;
  const int32_t count = static_cast<int32_t>(in.scriptLines.size());
  in.index.Reset(in.scriptLines.size());
  in.prescan.Reset(in.scriptLines.size());
  if (count == 0) return;
  if (in.lineNumber < 0 || in.lineNumber >= count) return;
  do {
    // A virtual call before every line is a good part of a simple line's time: the host
    // says how many lines may pass without one.
    // An observer of every line keeps the count at zero, so a plain run pays nothing for it.
    if (--in.linesToHostCall <= 0) {
      in.linesToHostCall = 1;
      in.host->ProcessMessages(in);
      if (in.lineObserver && !in.stopFlag) {
        in.linesToHostCall = 0;
        in.lineObserver->BeforeLine(in, in.lineNumber);
      }
    }
    // An unexpected error during the dispatch ends the run before another line starts.
    if (in.stopFlag) break;
    if (in.scriptLines[static_cast<size_t>(in.lineNumber)].size() > in.maxTextLength) {
      RaiseUnexpectedError(in);  // its positions would not fit 32 bits
      break;
    }
    const LineInfo& li = in.index.Line(in.scriptLines, in.lineNumber);
    switch (li.kind) {
      case LineInfo::Kind::Command: {
        if (li.planned && in.fastPaths && RunPlannedFlowLine(in, li.cmd)) break;
        if (!IgnoresItsLine(li.cmd)) LoadCursor(in, li.wordEnd);
        CommandHandler handler = in.commands[static_cast<size_t>(li.cmd)];
        if (handler)
          handler(in);
        else
          Unavailable(in, CommandName(li.cmd));
        break;
      }
      case LineInfo::Kind::Assign:
        if (li.planned && in.fastPaths && PlannedAssignment(in, li)) break;
        LoadCursor(in, li.wordEnd);
        Assignment(in, li);
        break;
      case LineInfo::Kind::UnknownWord:
        LoadCursor(in, li.wordEnd);
        SetCommandWord(in, li);
        UnknownCommand(in);
        break;
      default:
        break;
    }
    in.cursor.fresh = false;        // only the line's own command reads it through a plan
    if (in.unexpectedError) break;  // reported at this line; no trap, no next line
    ApplyErrorTrap(in);
    ++in.lineNumber;
    if (!in.stopFlag && (in.lineNumber >= count || HasError(in))) in.stopFlag = true;
  } while (!in.stopFlag);
  // The dialog's CURSOR operation may have left another pointer shape.
  if (in.dialogActive) in.host->RestoreDefaultPointer();
}

void AssignValue(Interp& in, std::string_view name, std::string_view value) {
  if (!name.empty() && name[0] == '%') {
    const int slot = VariableSlot(name.size() > 1 ? name[1] : '\0');
    if (slot > 0) {
      StoreText(in, in.variables[static_cast<size_t>(slot)], value);
    } else {
      SetError(in, RunError::BadTarget);
    }
    return;
  }
  if (in.dialogActive && !in.host->AssignElement(in, std::string(name), std::string(value))) {
    SetError(in, RunError::BadTarget);
  }
}

// Each field is read where it stands, so the work is linear in the text and the names.
void ParseFields(Interp& in, std::string_view text, std::string_view namesIn, char separator) {
  const std::string names = UpperAscii(namesIn);
  size_t k = 0;        // the rest of the text starts here
  size_t namePos = 0;  // the rest of the names starts here
  std::string joined;  // a field whose quoted part is followed by more text
  do {
    while (k < text.size() && text[k] == ' ') ++k;
    if (k < text.size()) {
      // A leading quote protects the text up to the next quote; both quotes go.
      std::string_view quoted;
      size_t from = k;
      if (text[k] == '"') {
        from = ++k;
        size_t q = text.find('"', k);
        if (q != std::string_view::npos) {
          quoted = text.substr(k, q - k);
          from = q + 1;
        }
      }
      size_t sep = text.find(separator, from);
      if (sep == std::string_view::npos) sep = text.size();
      std::string_view after = text.substr(from, sep - from);
      std::string_view value = after;
      if (!quoted.empty()) {
        if (after.empty()) {
          value = quoted;
        } else {
          joined.assign(quoted);
          joined.append(after);
          value = joined;
        }
      }
      size_t semi = names.find(';', namePos);
      size_t nameEnd = semi == std::string::npos ? names.size() : semi;
      std::string_view name = std::string_view(names).substr(namePos, nameEnd - namePos);
      namePos = semi == std::string::npos ? names.size() : semi + 1;
      if (!name.empty()) AssignValue(in, name, value);
      k = sep < text.size() ? sep + 1 : text.size();
    }
  } while (k < text.size() && namePos < names.size());
}

void Unavailable(Interp& in, const std::string& what) {
  if (in.unavailable.empty()) in.unavailable = what;
  in.stopFlag = true;
}

void RaiseUnexpectedError(Interp& in) {
  in.unexpectedError = true;
  in.stopFlag = true;
}

}  // namespace cv
