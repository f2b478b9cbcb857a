// Splitting plain script text into lines and joining it back.
#include "container/ScriptText.h"

namespace cv {

namespace {

// Calls emit(start, length, end) for each line of text.
template <typename Emit>
void ForEachLine(const std::string& text, Emit emit) {
  size_t start = 0;
  // any notes whether a line end was seen, so that a text with no line end still gives one line
  // below; an empty text gives one empty line.
  bool any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    LineEnd end = text[i] == '\n' ? LineEnd::Lf : LineEnd::Cr;
    size_t length = i - start;
    // CR followed by LF is one line end: ++i steps over the LF so that it does not end a second,
    // empty line. For "a\r\nb", i is 1 at the CR, becomes 2, and the next line starts at 3.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      end = LineEnd::CrLf;
      ++i;
    }
    emit(start, length, end);
    any = true;
    start = i + 1;
  }
  // Text after the last line end becomes a final line with LineEnd::None. A text ending in a line
  // end adds nothing here, so "a\n" is one line "a" with Lf.
  if (start < text.size() || !any) emit(start, text.size() - start, LineEnd::None);
}

}  // namespace

std::vector<std::string> SplitScriptLines(const std::string& text) {
  std::vector<std::string> lines;
  ForEachLine(
      text, [&](size_t start, size_t length, LineEnd) { lines.emplace_back(text, start, length); });
  return lines;
}

ScriptText ParseScriptText(const std::string& text) {
  ScriptText script;
  ForEachLine(text, [&](size_t start, size_t length, LineEnd end) {
    script.lines.emplace_back(text, start, length);
    script.ends.push_back(end);
  });
  return script;
}

std::string JoinScriptText(const ScriptText& script) {
  size_t size = 0;
  // Two bytes per line covers the widest line end, CR LF, so the appends never outgrow the
  // reserve.
  for (const auto& line : script.lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (size_t i = 0; i < script.lines.size(); ++i) {
    text += script.lines[i];
    // A line with no entry in ends is joined as LineEnd::None, so a shorter ends vector is
    // accepted.
    switch (i < script.ends.size() ? script.ends[i] : LineEnd::None) {
      case LineEnd::None:
        break;
      case LineEnd::Lf:
        text += '\n';
        break;
      case LineEnd::CrLf:
        text += "\r\n";
        break;
      case LineEnd::Cr:
        text += '\r';
        break;
    }
  }
  return text;
}

const char* LineEndName(LineEnd end) {
  switch (end) {
    case LineEnd::Lf:
      return "LF";
    case LineEnd::CrLf:
      return "CR LF";
    case LineEnd::Cr:
      return "CR";
    case LineEnd::None:
      break;
  }
  return "none";
}

}  // namespace cv
