// cvcon: runs a plain-text script with the language core and a console host.
//
//   cvcon [--trace] [--profile] SCRIPT [ARG...]
//   cvcon --version
//
// Exit status: 0 normal end, 1 run time error or unexpected error, 2 unreadable script
// or wrong arguments, 3 the script needs the Windows desktop.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "ConsoleHost.h"
#include "commands/ScriptCommands.h"
#include "container/ScriptText.h"
#include "interp/Interp.h"
#include "interp/LineObserver.h"
#include "lib/CoreLibraries.h"
#ifdef _WIN32
#include "win/SystemLibrary.h"
#endif

namespace {

// Printed to standard error with exit status 2 when the command line is wrong, and to standard
// output with status 0 for -h or --help.
constexpr const char* kUsage =
    "usage: cvcon [--trace] [--profile] SCRIPT [ARG...]\n"
    "       cvcon --version\n"
    "Runs a plain-text Corvane script with a console in place of the desktop.\n"
    "  --trace    writes every line to standard error as it runs: FILE:LINE: the line\n"
    "  --profile  writes to standard error at the end the 20 lines that took the most\n"
    "             time (from a line's start to the next line's), with their runs and share\n"
    "ARG 1..9 become %1..%9. Message boxes print their text; @ASK, @QUERY, @MSGBOX and\n"
    "@INPUT read their answer from standard input. Sorted lists use a portable order\n"
    "(byte codes, letters without regard to case), not the Windows user locale.\n"
    "\n"
    "Files and dates work on the local system: FILE COPY, RENAME, DELETE and SETDATE,\n"
    "DIRECTORY CREATE, CHANGE and DELETE, @EXT, @NAME, @PATH, @ENV and @DATETIME (with\n"
    "the date and time conventions of the environment's locale, LC_TIME; C otherwise).\n"
    "A backslash in a file name separates directories, as on Windows.\n"
    "\n"
    "Text is bytes: @LEN, @EXT, @SUBSTR and the other text functions count bytes, where\n"
    "the runtime counts the characters of its Windows code page, so a UTF-8 letter\n"
    "outside ASCII counts 2 to 4 and a cut can split it (@EXT(x.\xC3\xBC\xC3\xBC\xC3\xBC) gives\n"
    "3 bytes, half a letter at the end). File names go to the local system as they are:\n"
    "names longer than the runtime's 260 characters work here but fail in the runtime.\n"
    "\n"
    "These need the Windows desktop and end the run with exit status 3: the dialog and\n"
    "window commands, RUN, RUNH, RUNM, RUNZ, SHELL, FILE SETATTR, LINK, REGISTRY,\n"
    "INIFILE, DDE, CLIPBOARD, EXTERNAL, BEEP, PLAY, WINHELP, EXITWIN, the LIST operations\n"
    "FILELIST, DROPFILES, REGKEYS, REGVALS, COPY, PASTE and WINLIST, and the functions\n"
    "@SHORTNAME, @CURDIR, @WINDIR, @SYSINFO, @VERINFO, @VOLINFO, @MCI, @FILE, @INIREAD,\n"
    "@REGREAD and the window, keyboard, mouse and dialog functions.\n"
    "\n"
    "A run time error is reported as the language defines it, on standard output; then in\n"
    "words on standard error: FILE:LINE: run time error N: meaning, and the line itself.\n"
    "\n"
    "Exit status: 0 normal end, 1 run time error or unexpected error, 2 bad arguments or\n"
    "unreadable script, 3 the script needs the Windows desktop.\n";

// Used for both the program path and the script path in the command line that InitInterpreter
// receives.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  cv::win::RestrictLibrarySearch();  // libraries by name from the system directory only
#endif
  // With no arguments at all, the usage goes to standard error and the exit status is 2.
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Help is recognised only as the first argument: after an option, "--help" is an unknown option
  // and "-h" would be taken as the script path.
  if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Like help, --version counts only in first place; after --trace or --profile it is rejected as
  // an unknown option.
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("cvcon %s\n", CORVANE_VERSION);
    return 0;
  }
  bool trace = false;
  bool profile = false;
  int first = 1;
  // Consumes the leading arguments that start with "--", so first ends on the script path. For
  // example, "cvcon --trace s.cvs a b" leaves first = 2. A lone "--" is an unknown option, and an
  // option written after the script is passed to the script as an argument.
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    if (std::strcmp(argv[first], "--trace") == 0) {
      trace = true;
    } else if (std::strcmp(argv[first], "--profile") == 0) {
      profile = true;
    } else {
      std::fprintf(stderr, "cvcon: unknown option '%s'\n", argv[first]);
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // Only options were given, so there is no script to run.
  if (first >= argc) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string scriptPath = argv[first];
  std::string text;
  // An unreadable script ends the run with status 2 before any interpreter is built.
  if (!cv::ReadLocalFile(scriptPath, text)) {
    std::fprintf(stderr, "cvcon: cannot read script '%s'\n", scriptPath.c_str());
    return 2;
  }

  // Boxes print their text on standard output and read answers from standard input.
  cv::ConsoleHost host(stdout, stdin);
  cv::Interp in(host);
  cv::InstallCoreLibraries(in);
  cv::InstallLinkWithoutShortcuts(in);
  // The locale is read first, because the decimal separator on the next line is copied from it.
  in.locale = host.ReadLocale();
  in.decimalSeparator = in.locale.decimalSeparator;
  in.scriptLines = cv::SplitScriptLines(text);
  in.scriptFileName = scriptPath;
  // Both separators count. For "dir\sub/a.b.cvs", scriptDirectory is "dir\sub/" (the separator is
  // kept), base is "a.b.cvs", and userScriptKey is "UserScripts\a", cut at the first dot. A base
  // name with no dot gives an empty key.
  size_t slash = scriptPath.find_last_of("/\\");
  in.scriptDirectory = slash == std::string::npos ? "" : scriptPath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? scriptPath : scriptPath.substr(slash + 1);
  size_t dot = base.find('.');
  in.userScriptKey = dot == std::string::npos ? "" : "UserScripts\\" + base.substr(0, dot);

  // The script stands where a script executable stands on the runtime's command line.
  cv::InitInterpreter(in, Quote(argv[0]) + " " + Quote(scriptPath), 1);
  // Argument i goes to variables[i - first], so with first = 2, argv[3] becomes variables[1]. Only
  // slots 1 to 9 are filled; arguments after the ninth are ignored and slot 0 is not set here.
  for (int i = first + 1; i < argc && i - first <= 9; ++i)
    in.variables[static_cast<size_t>(i - first)] = argv[i];
  // The profile is written however the run ends (at the end of main).
  cv::LineWatch watch(in, trace ? stderr : nullptr, profile ? stderr : nullptr);

  // A std::exception thrown from ExecuteScript becomes the language's unexpected error, so it is
  // reported through the same end-of-run path as a run time error.
  try {
    cv::ExecuteScript(in);
  } catch (const std::exception&) {
    cv::RaiseUnexpectedError(in);  // the run ends at this line
  }
  // Maps how the run ended to the exit status: 0 for a normal end, 3 when the script needs the
  // desktop, and 1 for either kind of error.
  int status = 0;
  const cv::EndReport report = cv::EndOfRunReport(in);
  switch (report.end) {
    case cv::RunEnd::Normal:
      break;
    case cv::RunEnd::Unavailable:
      // Names the feature that was reached and the script line where it was reached.
      std::fprintf(
          stderr,
          "cvcon: %s at line %d needs the Windows runtime; the console runner has no desktop\n",
          in.unavailable.c_str(), in.lineNumber);
      status = 3;
      break;
    case cv::RunEnd::UnexpectedError:
    case cv::RunEnd::RunTimeError:
      // The language's own report goes to standard output, as a box would show it; the explanation
      // in words follows on standard error.
      host.WriteBoxText(report.text);
      std::fputs(cv::EndOfRunInWords(in).c_str(), stderr);
      status = 1;
      break;
  }
  // LineWatch is a local that is destroyed only when main returns, so the profile is written after
  // the script's resources have been freed.
  cv::FreeScriptResources(in);
  return status;
}
