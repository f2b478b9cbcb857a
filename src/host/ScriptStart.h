// The text rules of the program start: which file is the script executable, the names
// derived from it, the about line.  Pure functions (no Windows headers), tested natively.
#pragma once

#include <string>
#include <string_view>

#include "interp/CommandLine.h"
#include "interp/Product.h"
#include "interp/Scanner.h"

namespace cv::host {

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
