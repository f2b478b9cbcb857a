// Boxes on text streams: a box prints its text, a question reads its answer as one line.
// The console runner always works so; the Windows runtime does when it runs headless.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "interp/Host.h"

namespace cv {

class StreamBoxes {
 public:
  StreamBoxes(std::FILE* out, std::FILE* in) : out_(out), in_(in) {}

  // Writes a text as a box shows it: each CR a line feed, then one line feed.
  void WriteBoxText(const std::string& text);
  // The box of that kind: its text, then for the three kinds that ask, the answer read
  // ("y"/"yes" is Yes for @ASK, "ok"/"y" is OK for @QUERY, the button number for @MSGBOX;
  // the end of input answers No, Cancel and Cancel).
  int32_t ShowBox(const std::string& text, BoxKind kind);
  // The prompt, then the typed text; false (Cancel) at the end of input.
  bool ShowInput(const std::string& prompt, std::string& value);

 private:
  // One line of input without its line end; false at end of input.
  bool ReadAnswer(std::string& line);

  std::FILE* out_;  // not owned
  std::FILE* in_;   // not owned
};

}  // namespace cv
