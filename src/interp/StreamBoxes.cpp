// Boxes on text streams.
#include "interp/StreamBoxes.h"

#include "interp/Scanner.h"

namespace cv {

void StreamBoxes::WriteBoxText(const std::string& text) {
  // Flushes so that the text is shown before a question reads its answer.
  for (char ch : text) std::fputc(ch == '\r' ? '\n' : ch, out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

bool StreamBoxes::ReadAnswer(std::string& line) {
  line.clear();
  int ch;
  bool any = false;
  // any turns true on the first character read, so an empty answer line still counts as an answer;
  // only end of input with nothing read gives false.
  while ((ch = std::fgetc(in_)) != EOF) {
    any = true;
    if (ch == '\n') break;
    line += static_cast<char>(ch);
  }
  // Drops the CR of a CR LF line end.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

int32_t StreamBoxes::ShowBox(const std::string& text, BoxKind kind) {
  WriteBoxText(text);
  // A message reads no answer.
  if (kind == BoxKind::Message) return box::kOk;
  std::string answer;
  bool got = ReadAnswer(answer);
  std::string word = UpperAscii(answer);
  switch (kind) {
    case BoxKind::Ask:
      return got && (word == "Y" || word == "YES") ? box::kYes : box::kNo;
    case BoxKind::Query:
      return got && (word == "OK" || word == "Y") ? box::kOk : box::kCancel;
    case BoxKind::MsgBox: {
      if (!got) return box::kCancel;
      // An empty answer line gives button 0, since TextToInt reads "" as 0; text that is no number
      // gives Cancel.
      int32_t button = TextToInt(answer);
      return button == kInvalidNumber ? box::kCancel : button;
    }
    default:
      return box::kOk;
  }
}

bool StreamBoxes::ShowInput(const std::string& prompt, std::string& value) {
  WriteBoxText(prompt);
  std::string answer;
  if (!ReadAnswer(answer)) return false;
  value = answer;
  return true;
}

}  // namespace cv
