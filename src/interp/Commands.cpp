// The start of a run and the commands that need nothing from the desktop: messages,
// TITLE, SHIFT, PARSE, OPTION and the operation check of LINK.
#include <string>

#include "commands/FileCommands.h"
#include "commands/Lists.h"
#include "commands/Programs.h"
#include "functions/DateTime.h"
#include "functions/Evaluate.h"
#include "interp/CommandLine.h"
#include "interp/ExecuteScript.h"
#include "interp/Flow.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// The file-name part of a path: after the last backslash, slash or drive colon.
std::string_view FileNamePart(std::string_view path) {
  // Cuts after the last separator of any kind, so "C:\Tools\run.exe" gives "run.exe" and "A:setup"
  // gives "setup"; a path without one comes back whole.
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// An empty text is refused in ScriptMessageBox with MissingParameter, and no box is shown.
void Info(Interp& in) {
  std::string text = NextParamRequired(in);
  ScriptMessageBox(in, in.scriptTitle, text, box::kInformation);
}

void Warn(Interp& in) {
  std::string text = NextParamRequired(in);
  ScriptMessageBox(in, in.scriptTitle, text, box::kWarning);
}

// The title stays as it was when the parameter could not be read.
void Title(Interp& in) {
  std::string text = NextParamRequired(in);
  if (HasError(in)) return;
  in.scriptTitle = text;
  in.host->SetApplicationTitle(text);
}

// Swapping instead of copying moves %2..%9 down into %1..%8 without copying text: the old %1
// travels up one slot per step, ends in %9 and is cleared there.
void Shift(Interp& in) {
  for (size_t i = 1; i < 9; ++i) in.variables[i].swap(in.variables[i + 1]);
  in.variables[9].clear();
}

// The first parameter holds the target names separated by ";", and the second holds the text that
// is split at the current field separator.
void Parse(Interp& in) {
  std::string names = NextParamRequired(in);
  if (HasError(in)) return;
  std::string text = NextParam(in);
  ParseFields(in, text, names, in.fieldSeparator);
}

// An empty parameter is read as the fallback text, so "OPTION SLEEPTIME" alone sets 50.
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

// Each row's number is its word's 1-based start in the packed text: FILENAME has 8 characters at
// 1, so SLEEPTIME starts at 9, and so on up to DECIMALSEP at 61.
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
      // Any word other than SHORT, including an empty one, turns short names off.
      in.shortFileNames = EqualsIgnoreCase(NextParamView(in), "SHORT");
      break;
    case OptionWord::SleepTime:
      in.sleepTime = ParamInt(in, "50");
      break;
    case OptionWord::FieldSep:
      in.fieldSeparator = NextParamOrDefault(in, "|")[0];
      break;
    case OptionWord::RegBuf:
      in.regBufferSize = ParamInt(in, "256");
      break;
    case OptionWord::Priority:
      in.host->SetPriorityClass(PriorityClassFor(NextParamView(in)));
      break;
    case OptionWord::SkDelay:
      in.sendKeysDelay = ParamInt(in, "10");
      break;
    case OptionWord::ErrorTrap:
      in.errorTrapLabel = NextParam(in);
      break;
    case OptionWord::Scale:
      // Without a value this gives 96, while a new run starts with scaleBase at 0.
      in.scaleBase = ParamInt(in, "96");
      break;
    case OptionWord::DecimalSep:
      in.decimalSeparator = NextParamOrDefault(in, ".")[0];
      break;
    default:
      SetErrorIfNone(in, RunError::UnknownOperation);
      break;
  }
}

void Link(Interp& in) {
  if (ReadLinkOperation(in)) Unavailable(in, "LINK CREATE");
}

}  // namespace

// Because the first install of a row wins, this fills LINK only where no other installer has.
void InstallLinkWithoutShortcuts(Interp& in) { InstallCommand(in, Cmd::Link, Link); }

// Only CREATE is accepted; any other word, or none, sets UnknownOperation.
bool ReadLinkOperation(Interp& in) {
  if (EqualsIgnoreCase(NextParamView(in), "CREATE")) return true;
  SetError(in, RunError::UnknownOperation);
  return false;
}

void InitInterpreter(Interp& in, const std::string& commandLine, int firstField) {
  for (auto& v : in.variables) v.clear();
  in.extensionLibraries.clear();
  in.extArgCount = 0;
  in.extBufferSize = 0;
  in.com.reset();
  // The two empty names make ParseFields skip fields. With firstField 1 the first two
  // space-separated fields are dropped and the third goes to %1; with firstField 3 the first field
  // goes to %1.
  std::string_view names = ";;%1;%2;%3;%4;%5;%6;%7;%8;%9";
  ParseFields(in, commandLine, names.substr(static_cast<size_t>(firstField - 1)), ' ');
  in.okFlag = true;
  in.lineNumber = 0;
  in.repeatDepth = 0;
  in.gosubDepth = 0;
  in.stayOnTop = false;
  in.pendingEvent.clear();
  in.errorTrapLabel.clear();
  in.scriptTitle = in.host->ApplicationTitle();
  in.shortFileNames = false;
  in.regBufferSize = 256;
  in.sleepTime = 50;
  in.fieldSeparator = '|';
  in.sendKeysDelay = 10;
  in.scaleBase = 0;
  in.iniFileName = ResolveFileName(in, "CV16.INI");
  // The INI section is named after the first argument's file name up to its first dot:
  // "C:\x\Tool.v2.exe" gives "Program\Tool". A name without a dot leaves "Program\" alone.
  std::string first = CommandLineArgument(commandLine, 1);
  std::string_view base = FileNamePart(first);
  size_t dot = base.find('.');
  in.iniSectionPrefix = "Program\\";
  if (dot != std::string_view::npos) in.iniSectionPrefix.append(base.substr(0, dot));
  in.iniPrefixActive = true;
}

std::string ResolveFileName(Interp& in, const std::string& name) {
  std::string full;
  // An existing file gives its full path. Otherwise the name is put after the script directory
  // when one is known, and as a last resort it is kept as given.
  if (in.host->ExistingFullPath(name, full)) return full;
  if (!in.scriptDirectory.empty()) return in.scriptDirectory + name;
  return name;
}

void FreeScriptResources(Interp& in) {
  in.com.reset();
  // Slot 0 is not released here; the loop starts at 1.
  for (size_t slot = 1; slot < in.listSlots.size(); ++slot) in.listSlots[slot].reset();
  // In load order; releasing a record releases its library.
  for (auto& library : in.extensionLibraries) library.reset();
  in.extensionLibraries.clear();
  in.extArgCount = 0;
  in.extBufferSize = 0;
}

int32_t ScriptMessageBox(Interp& in, const std::string& caption, const std::string& text,
                         uint16_t style, BoxKind kind) {
  if (text.empty()) {
    SetError(in, RunError::MissingParameter);
    return 0;
  }
  // A run that reached something this build lacks shows nothing more.
  if (!in.unavailable.empty()) return 0;
  return in.host->ShowMessageBox(in, caption, text, style, kind);
}

namespace {

template <class Handler>
bool InstallOnce(Interp& in, Handler& row, Handler handler) {
  // The first handler for a row stays. A later attempt is counted in refusedInstalls and returns
  // false, so the order of the installers below decides who owns a row.
  if (row) {
    ++in.refusedInstalls;
    return false;
  }
  row = handler;
  return true;
}

}  // namespace

bool InstallCommand(Interp& in, Cmd cmd, CommandHandler handler) {
  return InstallOnce(in, in.commands[static_cast<size_t>(cmd)], handler);
}

bool InstallFunction(Interp& in, Fn fn, FunctionHandler handler) {
  return InstallOnce(in, in.functions[static_cast<size_t>(fn)], handler);
}

bool InstallListOperation(Interp& in, ListOp op, ListOperationHandler handler) {
  return InstallOnce(in, in.listOperations[static_cast<size_t>(op)], handler);
}

void InstallCoreHandlers(Interp& in) {
  // Emptying every table first lets a fresh install start from nothing; otherwise InstallOnce
  // would refuse every row that is still set.
  in.commands.fill(nullptr);
  in.functions.fill(nullptr);
  in.listOperations.fill(nullptr);
  in.refusedInstalls = 0;
  InstallFlowCommands(in);
  InstallCommand(in, Cmd::Info, Info);
  InstallCommand(in, Cmd::Warn, Warn);
  InstallCommand(in, Cmd::Title, Title);
  InstallCommand(in, Cmd::Shift, Shift);
  InstallCommand(in, Cmd::Parse, Parse);
  InstallCommand(in, Cmd::Option, Option);
  InstallTextFunctions(in);
  InstallMathFunctions(in);
  InstallStatusFunctions(in);
  InstallBoxFunctions(in);
  InstallKeyFunctions(in);
  InstallListCommand(in);
  InstallListFunctions(in);
  InstallPathFunctions(in);
  InstallDateTimeFunction(in);
  InstallFileCommands(in);
}

}  // namespace cv
