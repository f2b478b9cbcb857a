// The program's arguments in its raw command line, split as the system splits them for a
// program: the one rule for the script executable of the plain runtime and for the name
// behind the INI section prefix.  (The script's %1..%9 are fields of their own rule, the
// field splitting of PARSE.)
#pragma once

#include <string>
#include <string_view>

namespace cv {

// Argument `index` (0 is the program) of a raw command line; empty when the line has fewer.
// Blanks and tabs separate arguments, except between double quotes; each double quote
// switches quoting on or off and is removed, so `a"b c"d.exe` is the one argument
// `ab cd.exe`.  A backslash is always an ordinary character: in a path a backslash before a
// quote ends a directory name (`"C:\Scripts\"`), where the C runtime's escapes would keep
// the quote and swallow the next argument.
inline std::string CommandLineArgument(std::string_view commandLine, int index) {
  auto separates = [](char c) { return c == ' ' || c == '\t'; };
  size_t i = 0;
  for (int argument = 0;; ++argument) {
    while (i < commandLine.size() && separates(commandLine[i])) ++i;
    if (i >= commandLine.size()) return {};
    std::string text;
    bool quoted = false;
    for (; i < commandLine.size() && (quoted || !separates(commandLine[i])); ++i) {
      if (commandLine[i] == '"')
        quoted = !quoted;
      else if (argument == index)
        text += commandLine[i];
    }
    if (argument == index) return text;
  }
}

}  // namespace cv
