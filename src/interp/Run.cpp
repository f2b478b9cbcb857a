// The start and end of a run, its message boxes and the handler rows.
#include <string>

#include "interp/CommandLine.h"
#include "interp/ExecuteScript.h"
#include "interp/Interp.h"

namespace cv {
namespace {

// The file-name part of a path: after the last backslash, slash or drive colon.
std::string_view FileNamePart(std::string_view path) {
  // Cuts after the last separator of any of the three kinds: "C:\dir\demo.cvs" and "C:demo.cvs"
  // both give "demo.cvs", and a path without one comes back whole.
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

// Clears the variables, extension libraries and COM state, fills the variables from the command
// line's fields, then sets every run setting to its starting value.
void InitInterpreter(Interp& in, const std::string& commandLine, int firstField) {
  for (auto& v : in.variables) v.clear();
  in.extensionLibraries.clear();
  in.extArgCount = 0;
  in.extBufferSize = 0;
  in.com.reset();
  // firstField must be at least 1: a value of 1 keeps the whole list, and each step above it drops
  // one more leading character.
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
  std::string first = CommandLineArgument(commandLine, 1);
  std::string_view base = FileNamePart(first);
  // The first dot ends the name, so "demo.old.cvs" gives the prefix "Program\demo"; a name without
  // a dot leaves "Program\" alone.
  size_t dot = base.find('.');
  in.iniSectionPrefix = "Program\\";
  if (dot != std::string_view::npos) in.iniSectionPrefix.append(base.substr(0, dot));
  in.iniPrefixActive = true;
}

// Prefers the host's full path; otherwise the script directory is joined to the name with no
// separator added.
std::string ResolveFileName(Interp& in, const std::string& name) {
  std::string full;
  if (in.host->ExistingFullPath(name, full)) return full;
  if (!in.scriptDirectory.empty()) return in.scriptDirectory + name;
  return name;
}

void FreeScriptResources(Interp& in) {
  in.com.reset();
  // Slot 0 is left as it is; every later list slot is released.
  for (size_t slot = 1; slot < in.listSlots.size(); ++slot) in.listSlots[slot].reset();
  // In load order; releasing a record releases its library.
  for (auto& library : in.extensionLibraries) library.reset();
  in.extensionLibraries.clear();
  in.extArgCount = 0;
  in.extBufferSize = 0;
}

// Empty text is a missing parameter: the error is set and 0 returned without showing a box.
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

// The first handler installed in a row wins; each later attempt is counted in refusedInstalls and
// returns false.
template <class Handler>
bool InstallOnce(Interp& in, Handler& row, Handler handler) {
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

// Traits are stored only with an accepted handler, so a refused install leaves the row's earlier
// traits for the plan builder.
bool InstallFunction(Interp& in, Fn fn, FunctionHandler handler, const FunctionTraits* traits) {
  const size_t row = static_cast<size_t>(fn);
  if (!InstallOnce(in, in.functions[row], handler)) return false;
  in.functionTraits[row] = traits;
  return true;
}

void InstallCommands(Interp& in, std::span<const CommandRow> rows) {
  for (const CommandRow& row : rows) InstallCommand(in, row.cmd, row.handler);
}

void InstallFunctions(Interp& in, std::span<const FunctionRow> rows) {
  for (const FunctionRow& row : rows) InstallFunction(in, row.fn, row.handler, row.traits);
}

bool InstallListOperation(Interp& in, ListOp op, ListOperationHandler handler) {
  return InstallOnce(in, in.listOperations[static_cast<size_t>(op)], handler);
}

// Emptying the rows lets InstallOnce accept handlers again.
void ClearHandlers(Interp& in) {
  in.commands.fill(nullptr);
  in.functions.fill(nullptr);
  in.functionTraits.fill(nullptr);
  in.listOperations.fill(nullptr);
  in.refusedInstalls = 0;
}

}  // namespace cv
