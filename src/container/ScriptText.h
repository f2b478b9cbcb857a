// Plain script text and its lines.
//
// A plain-text script is split into lines at CR LF, LF or CR; a line end at the very end
// of the text starts no further line, and an empty text is one empty line.  The console
// runner and cvpack share this rule, so a script runs the same from its text as from the
// container cvpack builds for it.
//
// ScriptText keeps, beside each line, the line end that followed it in the text, so that
// JoinScriptText(ParseScriptText(t)) == t for every text t.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cv {

enum class LineEnd : uint8_t { None = 0, Lf = 1, CrLf = 2, Cr = 3 };

struct ScriptText {
  std::vector<std::string> lines;
  // One entry per line; only the last line may have LineEnd::None.
  std::vector<LineEnd> ends;
};

// The lines of a plain-text script.
std::vector<std::string> SplitScriptLines(const std::string& text);

// The lines of a plain-text script with the line end after each.
ScriptText ParseScriptText(const std::string& text);

// The text back from its lines and line ends.
std::string JoinScriptText(const ScriptText& script);

// "LF", "CR LF", "CR" or "none".
const char* LineEndName(LineEnd end);

}  // namespace cv
