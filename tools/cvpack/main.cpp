// cvpack: builds script executables from plain-text scripts, and lists and extracts the
// script container attached to one.
//
//   cvpack build SCRIPT -o APP.EXE [--runtime CVRUN.EXE] [--arch x86|x64] [--icon FILE.ICO]
//                [--version 1.2.3.4] [--product TEXT] [--description TEXT]
//                [--company TEXT] [--copyright TEXT]
//   cvpack attach SCRIPT CARRIER -o FILE.EXE
//   cvpack list FILE.EXE
//   cvpack extract FILE.EXE [-o SCRIPT]
//   cvpack --version
//
// Exit status: 0 done, 1 failed (nothing written, unless the message says so), 2 wrong
// command line or an output that is one of the command's inputs (nothing written).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Commands.h"
#include "Errors.h"
#include "Files.h"
#include "Runtime.h"
#ifdef _WIN32
#include "win/SystemLibrary.h"
#endif

namespace {

// Printed alone to standard error after a usage error, and followed by kHelp for --help.
constexpr const char* kUsage =
    "usage: cvpack build SCRIPT -o APP.EXE [--runtime CVRUN.EXE] [--arch x86|x64]\n"
    "                    [--icon FILE.ICO] [--version 1.2.3.4] [--product TEXT]\n"
    "                    [--description TEXT] [--company TEXT] [--copyright TEXT]\n"
    "       cvpack attach SCRIPT CARRIER -o FILE.EXE\n"
    "       cvpack list FILE.EXE\n"
    "       cvpack extract FILE.EXE [-o SCRIPT]\n"
    "       cvpack --help\n"
    "       cvpack --version\n";

constexpr const char* kHelp =
    "\n"
    "Packs a plain-text Corvane script into the container that the runtime reads from the\n"
    "end of an executable, and reads such containers back.\n"
    "\n"
    "  build    a compiled script: the runtime CVRUN.EXE followed by the script's container.\n"
    "           Without --runtime the runtime for --arch (default x86) is looked for in\n"
    "           $CORVANE_RUNTIME_DIR/<arch>/, then <cvpack's directory>/runtime/<arch>/, then\n"
    "           <cvpack's directory>/../win32/ (x86) or ../win64/ (x64).\n"
    "           --icon gives the program that icon (all its sizes) in place of the runtime's;\n"
    "           --version (1 to 4 numbers up to 65535), --product, --description, --company\n"
    "           and --copyright give it a version resource of its own in place of the\n"
    "           runtime's (at most 65,535 bytes: the texts take 2 bytes a character).\n"
    "           A signed runtime loses its signature: sign the program after building it.\n"
    "  attach   the container attached to any carrier file; run it as CVRUN.EXE FILE.EXE.\n"
    "  list     where the container starts, its size, and each block with its type, data\n"
    "           size and number of lines.\n"
    "  extract  the script's text, byte for byte as it was packed (standard output without -o).\n"
    "\n"
    "A script's lines end with CR LF, LF or CR; its line ends are kept in the container so\n"
    "that extract gives back the same bytes. A script containing a NUL byte cannot be packed.\n"
    "Output files appear complete or not at all, and never replace one of the command's\n"
    "inputs (the same file under any name).\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line or an output that is an input.\n";

// ParseCommandLine fills this: the first positional word is the command, later ones go to args in
// order, and options fill the string fields through TakeOption.
struct CommandLine {
  std::string command;
  std::vector<std::string> args;
  std::string output;
  std::string runtime;
  std::string arch;
  cvpack::ProgramDetails details;
  // Used both by TakeOption to refuse a repeated option and by CheckShape to refuse options the
  // command does not take.
  std::vector<std::string> given;  // option names as given, for the per-command check
  bool help = false;
};

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeOption(const std::vector<std::string>& argv, size_t& i, const char* name,
                std::string& value, CommandLine& cl) {
  const std::string& arg = argv[i];
  size_t n = std::strlen(name);
  // After the prefix matches, the next character must be '=' or the end, so "-ofile" is not taken
  // as "-o"; "-o=x.exe" gives the value "x.exe".
  if (arg.compare(0, n, name) != 0) return false;
  if (arg.size() > n && arg[n] != '=') return false;
  // Since empty values are refused below, a non-empty value means it was set already. This also
  // catches "-o" and "--output" together, because both fill cl.output.
  if (!value.empty() || std::find(cl.given.begin(), cl.given.end(), name) != cl.given.end())
    cvpack::FailUsage(std::string(name) + " is given twice");
  if (arg.size() > n) {
    value = arg.substr(n + 1);
  } else {
    if (i + 1 >= argv.size()) cvpack::FailUsage(std::string(name) + " needs a value");
    // Advancing i makes the caller's loop skip the value, so it is not read as the command or an
    // argument.
    value = argv[++i];
  }
  // Both "--name=" and an empty following argument are refused.
  if (value.empty()) cvpack::FailUsage(std::string(name) + " needs a value");
  // The name is stored as spelled, so CheckShape reports "-o" or "--output" as the user typed it.
  cl.given.push_back(name);
  return true;
}

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
  CommandLine cl;
  bool optionsEnded = false;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // Empty words, "-", and everything after "--" are positional too. Options may come before the
    // command, as in "cvpack -o x.exe build s.txt".
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (cl.command.empty())
        cl.command = arg;
      else
        cl.args.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      cl.help = true;
    } else if (!TakeOption(argv, i, "-o", cl.output, cl) &&
               !TakeOption(argv, i, "--output", cl.output, cl) &&
               !TakeOption(argv, i, "--runtime", cl.runtime, cl) &&
               !TakeOption(argv, i, "--arch", cl.arch, cl) &&
               !TakeOption(argv, i, "--icon", cl.details.iconPath, cl) &&
               !TakeOption(argv, i, "--version", cl.details.versionText, cl) &&
               !TakeOption(argv, i, "--product", cl.details.product, cl) &&
               !TakeOption(argv, i, "--description", cl.details.description, cl) &&
               !TakeOption(argv, i, "--company", cl.details.company, cl) &&
               !TakeOption(argv, i, "--copyright", cl.details.copyright, cl)) {
      // Each TakeOption returns false without changing anything when the word is not its option,
      // so only a word no option matches gets here.
      cvpack::FailUsage("unknown option " + arg);
    }
  }
  return cl;
}

// Checks the number of arguments and which options the command takes.
void CheckShape(const CommandLine& cl, size_t argCount, std::vector<std::string> allowed) {
  // The count must be exact; with too many, the first surplus argument, args[argCount], is named.
  if (cl.args.size() < argCount) cvpack::FailUsage(cl.command + ": missing argument");
  if (cl.args.size() > argCount)
    cvpack::FailUsage(cl.command + ": unexpected argument '" + cl.args[argCount] + "'");
  // "--help" never enters given, so no command refuses it.
  for (const std::string& option : cl.given) {
    if (std::find(allowed.begin(), allowed.end(), option) == allowed.end())
      cvpack::FailUsage(cl.command + " takes no option " + option);
  }
}

int Run(const std::vector<std::string>& argv, const char* argv0) {
  // "--version" alone is the tool's own version; after "build" it takes the program's.
  if (argv.size() == 1 && argv[0] == "--version") {
    cvpack::WriteStdout(std::string("cvpack ") + CORVANE_VERSION + "\n");
    return 0;
  }
  CommandLine cl = ParseCommandLine(argv);
  // Help wins over every later check, so "cvpack bogus --help" still prints help.
  if (cl.help) {
    cvpack::WriteStdout(std::string(kUsage) + kHelp);
    return 0;
  }
  if (cl.command.empty()) cvpack::FailUsage("no command given");
  if (cl.command == "build") {
    CheckShape(cl, 1,
               {"-o", "--output", "--runtime", "--arch", "--icon", "--version", "--product",
                "--description", "--company", "--copyright"});
    if (cl.output.empty()) cvpack::FailUsage("build: the output file is missing (-o APP.EXE)");
    // The text is kept beside the parsed value so the error can quote it.
    if (!cl.details.versionText.empty()) {
      cl.details.version = cvpack::ParseVersionText(cl.details.versionText);
      if (!cl.details.version)
        cvpack::FailUsage(
            "--version must be 1 to 4 numbers from 0 to 65535 joined by dots (1.2.3.4), not '" +
            cl.details.versionText + "'");
    }
    // The x86 default applies only to build; no other command reads arch.
    if (cl.arch.empty()) cl.arch = "x86";
    if (cl.arch != "x86" && cl.arch != "x64")
      cvpack::FailUsage("--arch must be x86 or x64, not '" + cl.arch + "'");
    // The runtime is looked for only after every command-line check, so a usage error is reported
    // before a missing runtime.
    auto runtime = cvpack::FindRuntime(cl.runtime, cl.arch, cvpack::ExecutablePath(argv0));
    cvpack::BuildCommand(cl.args[0], cl.output, runtime, cl.details);
  } else if (cl.command == "attach") {
    CheckShape(cl, 2, {"-o", "--output"});
    if (cl.output.empty()) cvpack::FailUsage("attach: the output file is missing (-o FILE.EXE)");
    cvpack::AttachCommand(cl.args[0], cl.args[1], cl.output);
  } else if (cl.command == "list") {
    CheckShape(cl, 1, {});
    cvpack::ListCommand(cl.args[0]);
  } else if (cl.command == "extract") {
    CheckShape(cl, 1, {"-o", "--output"});
    // An empty output means the script goes to standard output.
    cvpack::ExtractCommand(cl.args[0], cl.output);
  } else {
    cvpack::FailUsage("unknown command '" + cl.command + "'");
  }
  // Each failure leaves through an exception, so reaching here means the command finished.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  cv::win::RestrictLibrarySearch();  // libraries by name from the system directory only
#endif
  // Drops the program name; with argc 0 the list is empty and Run gets a null argv0.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    return Run(args, argc > 0 ? argv[0] : nullptr);
  } catch (const cvpack::CommandError& e) {
    std::fprintf(stderr, "cvpack: %s\n", e.what());
    if (e.ShowUsage()) std::fputs(kUsage, stderr);
    return e.ExitCode();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cvpack: %s\n", e.what());
    return cvpack::kExitFailure;
  }
}
