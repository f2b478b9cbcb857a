// Interpreter state: one object per run, handed to every command and function.
//
// The values and their start values are those of the run: InitInterpreter puts them in
// place once, ExecuteScript runs the lines, FreeScriptResources releases what the run
// acquired.  Line numbers are zero-based inside the interpreter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "interp/Errors.h"
#include "interp/FunctionTraits.h"
#include "interp/Host.h"
#include "interp/ListTarget.h"
#include "interp/PreScan.h"
#include "interp/ScriptIndex.h"
#include "interp/Tables.h"

namespace cv {

inline constexpr int32_t kInvalidNumber = -32767;
inline constexpr int kStackLevels = 7;
inline constexpr int kMaxExtensionLibraries = 4;
inline constexpr size_t kExtensionNameLength = 11;
// Function calls evaluated inside one another: a deeper call ends the run with the
// "Unexpected error" report.  Each level costs a few native stack frames, so the bound
// keeps the deepest nesting well inside the main thread's stack.
inline constexpr int32_t kMaxCallDepth = 256;
// The longest line or value: positions and lengths are signed 32-bit.  A line that would
// grow beyond it ends the run with the "Unexpected error" report.
inline constexpr size_t kMaxTextLength = 0x7FFFFFFF;

// The private copy of the line being executed.  Positions are 1-based; Pos may be
// Len + 1, which means the line is used up.  Len is always line.size().
struct CommandCursor {
  std::string line;
  int32_t pos = 1;
  std::array<int32_t, 4> numbers{};
  // The line is the script's text as loaded and nothing has read it yet, so its first
  // parameter may be read through the line's plan (PreScan.h).
  bool fresh = false;

  int32_t Len() const { return static_cast<int32_t>(line.size()); }
  // The character at a 1-based position, or '\0' outside the line.
  char At(int32_t p) const { return p >= 1 && p <= Len() ? line[p - 1] : '\0'; }
};

// Something the run took from the system and gives back when it is destroyed (COM for
// the GUI thread).  The desktop layer makes it; the core only holds it for the run.
class RunResource {
 public:
  virtual ~RunResource() = default;
};

struct Interp;
class LineObserver;
using CommandHandler = void (*)(Interp&);
// The traits of every function row (FunctionTraits.h), nullptr for a row without any.
using FunctionTraitsTable = std::array<const FunctionTraits*, kFunctionCount>;
using FunctionHandler = void (*)(Interp&, std::string& result);

// A loaded extension library as the core sees it.  The desktop layer loads the module
// and supplies the calls; the core does the name matching and builds the argument block
// (each argument followed by one zero byte).
class ExtensionLibrary {
 public:
  virtual ~ExtensionLibrary() = default;
  // Each returns false when the call faulted (error 27).
  virtual bool CallCommand(const std::string& argBlock, int32_t& status) = 0;
  virtual bool CallFunction(const std::string& argBlock, std::string& result, bool& gotResult,
                            int32_t& status) = 0;
  std::string name;  // at most 11 characters
};

// Function names seen during the run and their table rows (Fn::None for unknown ones),
// so that a name in a loop is looked up once.
struct FunctionNameCache {
  static constexpr size_t kSlots = 64;
  static constexpr size_t kMaxName = 16;
  // A name is its length and its characters, so "POS" and "POS" followed by zero bytes
  // are different names.
  struct Entry {
    char name[kMaxName];  // the first `length` characters count
    uint8_t length = 0;   // 0: empty slot
    Fn fn = Fn::None;
  };
  std::array<Entry, kSlots> entries{};
};

struct GosubEntry {
  int32_t returnLine = 0;
  int32_t repeatDepth = 0;
};

struct Interp {
  explicit Interp(Host& h) : host(&h) {}
  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;

  Host* host;  // not owned

  // Script and position
  std::vector<std::string> scriptLines;
  int32_t lineNumber = 0;
  CommandCursor cursor;
  ScriptIndex index;  // facts about scriptLines found once per line

  // Values: index 1..9 are %1..%9, 10..35 are %A..%Z.
  std::array<std::string, 36> variables;
  std::string scriptFileName;
  std::string scriptDirectory;
  std::string userScriptKey;

  // Status
  int32_t errorCode = 0;
  bool okFlag = true;
  bool stopFlag = false;
  std::string pendingEvent;
  std::string scriptTitle;
  bool dialogActive = false;
  // The last click on a clickable image of the dialog: "LEFT", "RIGHT" or "CENTER" and
  // the point inside the image (empty and 0 before the first).
  std::string clickButton;
  int32_t clickX = 0;
  int32_t clickY = 0;

  // Blocks and traps
  int32_t repeatDepth = 0;
  std::array<int32_t, kStackLevels + 1> repeatStack{};  // slots 1..7
  int32_t gosubDepth = 0;
  std::array<GosubEntry, kStackLevels + 1> gosubStack{};  // entries 1..7
  std::string errorTrapLabel;
  int32_t trappedError = 0;
  int32_t trappedLine = 0;

  // Options
  char fieldSeparator = '|';
  int32_t sleepTime = 50;
  int32_t regBufferSize = 256;
  int32_t sendKeysDelay = 10;
  bool shortFileNames = false;
  int32_t scaleBase = 0;
  char decimalSeparator = '.';
  bool stayOnTop = false;

  // The regional conventions read at start (the decimal separator above starts as
  // theirs): the date and time formats, separators and names.
  LocaleConventions locale;

  // INI defaults
  std::string iniFileName;
  std::string iniSectionPrefix;
  bool iniPrefixActive = true;

  int32_t retCode = 0;
  // COM for the GUI thread, held from the first operation that initialised it until
  // FreeScriptResources (ComInitialized: it is held).
  std::unique_ptr<RunResource> com;
  bool ComInitialized() const { return com != nullptr; }

  // Extension libraries in load order, and the largest argument count and buffer size
  // any of them asked for.
  std::vector<std::unique_ptr<ExtensionLibrary>> extensionLibraries;
  int32_t extArgCount = 0;
  int32_t extBufferSize = 0;

  FunctionNameCache functionNames;
  // Plans of the lines' first parameters, and the switch that sends every line through
  // the plain text splice instead (the differential check compares the two).
  PreScan prescan;
  bool fastPaths = true;
  // Function calls being evaluated at the moment, one inside the other.
  int32_t callDepth = 0;
  // Lines the main loop lets pass before it calls Host::ProcessMessages again. A host
  // that never sets it is called before every line; one that sets it in ProcessMessages
  // is called that much less often, and setting it to zero (from anywhere) asks for the
  // call before the next line.
  int32_t linesToHostCall = 0;
  // Sees every line before it runs (the trace, the profile); none in a plain run.  While
  // one is set the main loop goes to its host-call branch before every line.
  LineObserver* lineObserver = nullptr;
  // kMaxTextLength; tests lower it to reach the limit with little memory.
  //
  // Invariant: while a parameter is scanned, this limit is read only to compare the
  // length the line being expanded has or may grow to (the scanner's and evaluator's
  // splices, the plans' bound) with it.  AppendInPlace relies on that: it leaves a
  // variable's value out of the line and lowers the limit by the value's length less
  // the reference's two characters for the time of its scan (LimitLowered, Append.cpp),
  // so that each of those checks answers as it would with the value in the line.  A
  // check of another text against the limit (LIST LOADFILE's lines) belongs to a
  // command, never to a scan.
  size_t maxTextLength = kMaxTextLength;
  // "%X = %X..." appends to the variable in place (AppendInPlace); tests and the fuzz
  // target turn it off to compare with the plain assignment.
  bool appendInPlace = true;

  // The upper-cased command word of the line being executed.
  std::string commandWord;

  // Handlers by table row.  The core installs its own; the desktop layer installs the
  // rest.  A row without a handler ends the run through Unavailable.  Handlers go in
  // only through InstallCommand, InstallFunction and InstallListOperation, which refuse
  // a second install of a row and count it here (a start-up that counts one has two
  // families claiming the same row).
  std::array<CommandHandler, kCommandCount> commands{};
  std::array<FunctionHandler, kFunctionCount> functions{};
  // Beside each function's handler, the traits its row stated (none for every row
  // without a handler).
  FunctionTraitsTable functionTraits{};
  int32_t refusedInstalls = 0;

  // Set when the run reached a command or function this build does not have: its
  // name, for the host to report.  The run stops after that line.
  std::string unavailable;

  // String lists: slots 1..9 (0 unused), empty until LIST CREATE; and the handlers of
  // the LIST operations that need the desktop (installed by the Windows layer).
  std::array<std::unique_ptr<ListTarget>, 10> listSlots;
  std::array<ListOperationHandler, kListOpCount> listOperations{};

  // Set by RaiseUnexpectedError: the run ends at this line with the "Unexpected error"
  // report (lineNumber stays the line's zero-based index).
  bool unexpectedError = false;
};

// What a host sets in ProcessMessages: the lines the main loop may run before it calls the
// host again; none while an observer must see every line.
inline void SetLinesToHostCall(Interp& in, int32_t lines) {
  in.linesToHostCall = in.lineObserver ? 0 : lines;
}

// Sets the line's error.  When several errors arise in one line the last one set stands.
inline void SetError(Interp& in, RunError e) { in.errorCode = Code(e); }

// Whether the line has an error (ErrorCode holds a run time error number; 0 is none).
inline bool HasError(const Interp& in) { return in.errorCode > 0; }
inline bool HasError(const Interp& in, RunError e) { return in.errorCode == Code(e); }

// Takes the line's error back: at the start of a run, when the trap takes it, and where a
// command tried one way that failed and then found another.
inline void ClearError(Interp& in) { in.errorCode = 0; }

// Sets the line's error unless it has one already, so that the earlier error stands (the
// unknown-operation errors of commands that read their operation word after other
// parameters).
inline void SetErrorIfNone(Interp& in, RunError e) {
  if (!HasError(in)) in.errorCode = Code(e);
}

// Empties every handler row (before the installers of a build fill them).
void ClearHandlers(Interp& in);

// Puts a handler into its row.  A row takes one handler: a second install is refused
// (false, counted in refusedInstalls) and the first handler and its traits stay.
bool InstallCommand(Interp& in, Cmd cmd, CommandHandler handler);
bool InstallFunction(Interp& in, Fn fn, FunctionHandler handler,
                     const FunctionTraits* traits = nullptr);
bool InstallListOperation(Interp& in, ListOp op, ListOperationHandler handler);

// A family's install rows: each row is installed as InstallCommand or InstallFunction
// installs it, refusals counted the same way.  A family keeps its rows in one
// `constexpr` array beside its installer:
//   constexpr FunctionRow kRows[] = {{Fn::Len, Len, &kPure}, {Fn::Upper, Upper}};
//   void InstallTextFunctions(Interp& in) { InstallFunctions(in, kRows); }
struct CommandRow {
  Cmd cmd;
  CommandHandler handler;
};
struct FunctionRow {
  Fn fn;
  FunctionHandler handler;
  const FunctionTraits* traits = nullptr;  // static; nullptr: none
};
void InstallCommands(Interp& in, std::span<const CommandRow> rows);
void InstallFunctions(Interp& in, std::span<const FunctionRow> rows);

// Sets the start values of a run (commandLine is the raw command line; firstField is 1
// for the plain runtime and 2 for a compiled script, whose own path is the first field).
void InitInterpreter(Interp& in, const std::string& commandLine, int firstField);

// An existing file gives its full path; otherwise the script's directory is put in
// front of the name (when there is one).
std::string ResolveFileName(Interp& in, const std::string& name);

// Releases what the run acquired, in this order: COM, the lists, the extension libraries.
void FreeScriptResources(Interp& in);

// Runs the script from lineNumber until stopFlag.
void ExecuteScript(Interp& in);

// Ends the run at a command or function this build does not provide.
void Unavailable(Interp& in, const std::string& what);

// Ends the run at this line with the "Unexpected error" report: an operation the
// runtime refuses (INSERT into a sorted list and the like).
void RaiseUnexpectedError(Interp& in);

// The modal message box of the run: error 2 and no box for an empty text.
int32_t ScriptMessageBox(Interp& in, const std::string& caption, const std::string& text,
                         uint16_t style, BoxKind kind = BoxKind::Message);

// The report texts: "Run time error" with ErrorCode and the line, "Unexpected error"
// with the line.
std::string RunTimeErrorText(const Interp& in);
std::string UnexpectedErrorText(const Interp& in);

// How a run ended, for its host to report.
enum class RunEnd : uint8_t {
  Normal,           // nothing to report
  Unavailable,      // it reached something this build does not have: the host says so
  UnexpectedError,  // the "Unexpected error" report
  RunTimeError,     // the "Run time error" report
};

struct EndReport {
  RunEnd end = RunEnd::Normal;
  std::string text;  // the report's text for the two error reports, otherwise empty
};

// The one report of a run that has ended (ExecuteScript returned, or an exception ended
// it and the host raised the unexpected error): an unavailable command or function
// first, then an unexpected error, then a run time error.
EndReport EndOfRunReport(const Interp& in);

// The same end in words for a developer's terminal or log, in the form compilers use:
// "FILE:LINE: run time error N: meaning" (or "FILE:LINE: unexpected error: ..."), LINE
// the line's own number, then the line as written, indented; empty for a normal end.
std::string EndOfRunInWords(const Interp& in);

}  // namespace cv
