// The reports of how a run ended: the texts the language defines, and the same end in
// words for a developer.  Run once per run: compiled for size.
#include <cstdio>
#include <string>
#include <string_view>

#include "interp/Interp.h"

namespace cv {

std::string RunTimeErrorText(const Interp& in) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Run time error %3d\rat line %3d", in.errorCode, in.lineNumber);
  return buf;
}

std::string UnexpectedErrorText(const Interp& in) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Unexpected error\rat line %3d", in.lineNumber);
  return buf;
}

std::string EndOfRunInWords(const Interp& in) {
  // The unexpected error leaves lineNumber on the line's index, a run time error one past it.
  int32_t index;
  char what[128];
  if (!in.unavailable.empty()) return {};
  if (in.unexpectedError) {
    index = in.lineNumber;
    std::snprintf(what, sizeof what, "%s",
                  "unexpected error: an operation the runtime refuses, calls nested too deep or "
                  "a text past its limit");
  } else if (HasError(in)) {
    index = in.lineNumber - 1;
    std::string_view meaning = RunErrorMeaning(in.errorCode);
    if (meaning.empty()) meaning = "status of an extension library";
    std::snprintf(what, sizeof what, "run time error %d: %.*s", in.errorCode,
                  static_cast<int>(meaning.size()), meaning.data());
  } else {
    return {};
  }
  char where[32];
  std::snprintf(where, sizeof where, ":%d: ", index + 1);
  std::string text = in.scriptFileName;
  text.append(where).append(what).append("\n");
  if (index >= 0 && static_cast<size_t>(index) < in.scriptLines.size())
    text.append("    ").append(in.scriptLines[static_cast<size_t>(index)]).append("\n");
  return text;
}

EndReport EndOfRunReport(const Interp& in) {
  if (!in.unavailable.empty()) return {RunEnd::Unavailable, {}};
  if (in.unexpectedError) return {RunEnd::UnexpectedError, UnexpectedErrorText(in)};
  if (HasError(in)) return {RunEnd::RunTimeError, RunTimeErrorText(in)};
  return {};
}

}  // namespace cv
