// The text rules of the program start: which file is the script executable, the names
// derived from it, the about line.  Pure functions (no Windows headers), tested natively.
#pragma once

#include <string>
#include <string_view>

#include "interp/Scanner.h"

namespace cv::host {

inline constexpr std::string_view kProductName = "Corvane";
inline constexpr std::string_view kVersionText = "2.22 / 32-bit";
// The plain runtime's own file name: under it, the first argument names the script.
inline constexpr std::string_view kRuntimeFileName = "CVRUN.EXE";

// The file-name part of a path: after the last "\", "/" or drive colon.
inline std::string_view FileNamePart(std::string_view path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The directory part including its trailing separator; empty when there is none.
inline std::string DirectoryPart(std::string_view path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

// "UserScripts\" and the file name cut before its first "."; empty without a ".".
inline std::string UserScriptKeyFor(std::string_view scriptFileName) {
  std::string_view name = FileNamePart(scriptFileName);
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  return "UserScripts\\" + std::string(name.substr(0, dot));
}

// True when the file name's extension (from its last ".") is ".EXE" in any case.
inline bool HasExeExtension(std::string_view path) {
  std::string_view name = FileNamePart(path);
  size_t dot = name.rfind('.');
  return dot != std::string_view::npos && EqualsIgnoreCase(name.substr(dot), ".EXE");
}

// Field `index` (0 is the program) of a raw command line, split the way the start of a
// run assigns %1..%9: fields are separated by blanks, leading blanks are skipped, a field
// that starts with a double quote runs to the next double quote (both removed) and then
// on to the next blank.  Empty when the line has fewer fields.
inline std::string CommandLineArgument(std::string_view commandLine, int index) {
  std::string rest(commandLine);
  for (int field = 0;; ++field) {
    size_t blanks = rest.find_first_not_of(' ');
    rest.erase(0, blanks == std::string::npos ? rest.size() : blanks);
    if (rest.empty()) return {};
    size_t i = 1;  // 1-based, as the field splitting counts
    if (rest[0] == '"') {
      rest.erase(0, 1);
      size_t quote = rest.find('"');
      if (quote != std::string::npos) {
        rest.erase(quote, 1);
        i = quote + 1;
      }
    }
    while (i <= rest.size() && rest[i - 1] != ' ') ++i;
    if (field == index) return rest.substr(0, i - 1);
    rest.erase(0, i);
  }
}

struct ScriptChoice {
  std::string scriptFileName;
  int firstField = 2;  // 1: the plain runtime (the script is an argument); 2: compiled script
};

// The plain runtime, running under the name CVRUN.EXE, runs the executable named by its
// first argument; any other name means the running executable carries the script.
inline ScriptChoice ChooseScriptFile(std::string_view modulePath, std::string_view commandLine) {
  if (EqualsIgnoreCase(FileNamePart(modulePath), kRuntimeFileName)) {
    return ScriptChoice{CommandLineArgument(commandLine, 1), 1};
  }
  return ScriptChoice{std::string(modulePath), 2};
}

// The one-line script run when there is no script executable: an information box with
// the product name, the version and the maker's notice.
inline std::string AboutLine() {
  std::string line = "INFO ";
  line.append(kProductName).append(" ").append(kVersionText).append(" Runtime@CR()");
  line.append("Copyright (c) 2026 the Corvane developers@CR()Free to use and share.");
  return line;
}

// The report of a run that reached a command or function this build does not have.
inline std::string UnavailableText(std::string_view what, int32_t lineNumber) {
  std::string text(what);
  text.append(" is not available in this runtime\rat line ");
  std::string number = IntToText(lineNumber);
  if (number.size() < 3) text.append(3 - number.size(), ' ');
  return text.append(number);
}

}  // namespace cv::host
