// The commands that need nothing from the desktop and belong to no other family:
// INFO, WARN, TITLE, SHIFT, PARSE, OPTION, and the operation check of LINK.
#include "commands/ScriptCommands.h"

#include <string>

#include "commands/Programs.h"
#include "interp/ExecuteScript.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

void Info(Interp& in) {
  std::string text = NextParamRequired(in);
  // INFO and WARN title their message box with the current script title, which TITLE changes.
  ScriptMessageBox(in, in.scriptTitle, text, box::kInformation);
}

void Warn(Interp& in) {
  std::string text = NextParamRequired(in);
  ScriptMessageBox(in, in.scriptTitle, text, box::kWarning);
}

void Title(Interp& in) {
  std::string text = NextParamRequired(in);
  // A missing parameter leaves both the stored title and the application title unchanged.
  if (HasError(in)) return;
  in.scriptTitle = text;
  in.host->SetApplicationTitle(text);
}

void Shift(Interp& in) {
  // Swapping down the row moves each of variables 2..9 one place lower and carries the old
  // variable 1 up to 9, where it is then cleared. Variable 0 is not touched.
  for (size_t i = 1; i < 9; ++i) in.variables[i].swap(in.variables[i + 1]);
  in.variables[9].clear();
}

void Parse(Interp& in) {
  std::string names = NextParamRequired(in);
  // When the names parameter fails, PARSE stops before reading its text; the text itself is read
  // with NextParam, not the required form.
  if (HasError(in)) return;
  std::string text = NextParam(in);
  ParseFields(in, text, names, in.fieldSeparator);
}

// Converts to an integer either the next parameter or the fallback text that NextParamOrDefault
// gives in its place.
int32_t ParamInt(Interp& in, std::string_view fallback) {
  return TextToInt(NextParamOrDefault(in, fallback));
}

enum class OptionWord : uint8_t {
  None,
  FileName,
  SleepTime,
  FieldSep,
  RegBuf,
  Priority,
  SkDelay,
  ErrorTrap,
  Scale,
  DecimalSep,
};

// Each entry gives the word's 1-based start in the text; unlike the LIST words, these share no
// letters.
constexpr auto kOptionWords = MakeKeywords<OptionWord>(
    "FILENAMESLEEPTIMEFIELDSEPREGBUFPRIORITYSKDELAYERRORTRAPSCALEDECIMALSEP",
    {
        {1, OptionWord::FileName, "FILENAME"},
        {9, OptionWord::SleepTime, "SLEEPTIME"},
        {18, OptionWord::FieldSep, "FIELDSEP"},
        {26, OptionWord::RegBuf, "REGBUF"},
        {32, OptionWord::Priority, "PRIORITY"},
        {40, OptionWord::SkDelay, "SKDELAY"},
        {47, OptionWord::ErrorTrap, "ERRORTRAP"},
        {56, OptionWord::Scale, "SCALE"},
        {61, OptionWord::DecimalSep, "DECIMALSEP"},
    });

void Option(Interp& in) {
  std::string name = NextParamRequired(in);
  switch (LookupKeyword(in, name, kOptionWords)) {
    case OptionWord::FileName:
      // SHORT in any case selects short file names; any other word, or none, selects long ones.
      in.shortFileNames = EqualsIgnoreCase(NextParamView(in), "SHORT");
      break;
    case OptionWord::SleepTime:
      in.sleepTime = ParamInt(in, "50");
      break;
    case OptionWord::FieldSep:
      // Only the first character is kept, so a parameter of ;: makes ; the separator. DECIMALSEP
      // works the same way.
      in.fieldSeparator = NextParamOrDefault(in, "|")[0];
      break;
    case OptionWord::RegBuf:
      in.regBufferSize = ParamInt(in, "256");
      break;
    case OptionWord::Priority:
      // An unknown or empty priority word gives the normal class, 32.
      in.host->SetPriorityClass(PriorityClassFor(NextParamView(in)));
      break;
    case OptionWord::SkDelay:
      in.sendKeysDelay = ParamInt(in, "10");
      break;
    case OptionWord::ErrorTrap:
      in.errorTrapLabel = NextParam(in);
      break;
    case OptionWord::Scale:
      in.scaleBase = ParamInt(in, "96");
      break;
    case OptionWord::DecimalSep:
      in.decimalSeparator = NextParamOrDefault(in, ".")[0];
      break;
    default:
      // An unknown option name sets error 14 unless an error is already set.
      SetErrorIfNone(in, RunError::UnknownOperation);
      break;
  }
}

void Link(Interp& in) {
  // The run ends as not available only after a valid CREATE; any other word just sets error 14.
  if (ReadLinkOperation(in)) Unavailable(in, "LINK CREATE");
}

}  // namespace

// LINK is installed separately from this table.
constexpr CommandRow kScriptCommands[] = {
    {Cmd::Info, Info},   {Cmd::Warn, Warn},   {Cmd::Title, Title},
    {Cmd::Shift, Shift}, {Cmd::Parse, Parse}, {Cmd::Option, Option},
};

void InstallScriptCommands(Interp& in) { InstallCommands(in, kScriptCommands); }

void InstallLinkWithoutShortcuts(Interp& in) { InstallCommand(in, Cmd::Link, Link); }

bool ReadLinkOperation(Interp& in) {
  if (EqualsIgnoreCase(NextParamView(in), "CREATE")) return true;
  SetError(in, RunError::UnknownOperation);
  return false;
}

}  // namespace cv
