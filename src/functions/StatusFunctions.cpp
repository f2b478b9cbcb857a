// Status functions (@OK, @ERROR, @EVENT, @RETCODE, @CLICK) and the boxes that ask the user
// (@ASK, @QUERY, @MSGBOX, @INPUT).
#include "functions/Functions.h"
#include "interp/Evaluate.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// The argument is scanned and thrown away; the result is "1" when okFlag is set after that scan.
void Ok(Interp& in, std::string& r) {
  NextArgView(in);
  if (in.okFlag) r = "1";
}

// The swap hands over the pending event and the clear then empties it, so each event is reported
// once and a second @EVENT gives empty.
void Event(Interp& in, std::string& r) {
  NextArgView(in);
  r.swap(in.pendingEvent);
  in.pendingEvent.clear();
}

void RetCode(Interp& in, std::string& r) {
  NextArgView(in);
  AppendInt(r, in.retCode);
}

// @CLICK(letters, ...): the last click on a clickable image of the dialog.
void Click(Interp& in, std::string& r) {
  // Each letter appends one field, in order; the default "XY" gives x, then y. B gives the button
  // and R reads four more arguments (top, left, bottom, right). Other letters are skipped.
  std::string letters = UpperAscii(NextArgOrDefault(in, "XY"));
  for (char letter : letters) {
    switch (letter) {
      case 'B':
        AppendField(in, r, in.clickButton);
        break;
      case 'X':
        AppendField(in, r, IntToText(in.clickX));
        break;
      case 'Y':
        AppendField(in, r, IntToText(in.clickY));
        break;
      case 'R': {
        int32_t top = NextArgInt(in);
        int32_t left = NextArgInt(in);
        int32_t bottom = NextArgInt(in);
        int32_t right = NextArgInt(in);
        // The bounds are inclusive. A click outside the rectangle appends no field at all, so any
        // later fields move forward.
        if (left <= in.clickX && in.clickX <= right && top <= in.clickY && in.clickY <= bottom)
          AppendField(in, r, "1");
        break;
      }
      default:
        break;
    }
  }
}

void Error(Interp& in, std::string& r) {
  // E gives the trapped error code, N its line number and L that line's text. A line index outside
  // scriptLines, negative ones included since they become huge after the cast, gives empty.
  std::string letters = UpperAscii(NextArgOrDefault(in, "E"));
  for (char letter : letters) {
    switch (letter) {
      case 'E':
        AppendField(in, r, IntToText(in.trappedError));
        break;
      case 'N':
        AppendField(in, r, IntToText(in.trappedLine));
        break;
      case 'L': {
        size_t line = static_cast<size_t>(in.trappedLine);
        AppendField(in, r, line < in.scriptLines.size() ? in.scriptLines[line] : std::string());
        break;
      }
      default:
        break;
    }
  }
}

// Only a Yes answer gives "1"; any other result gives empty.
void Ask(Interp& in, std::string& r) {
  std::string question = NextArg(in);
  if (ScriptMessageBox(in, in.scriptTitle, question, box::kYesNoQuestion, BoxKind::Ask) ==
      box::kYes)
    r = "1";
}

void Query(Interp& in, std::string& r) {
  std::string question = NextArg(in);
  if (ScriptMessageBox(in, in.scriptTitle, question, box::kOkCancelQuestion, BoxKind::Query) ==
      box::kOk)
    r = "1";
}

void MsgBox(Interp& in, std::string& r) {
  std::string text = NextArg(in);
  std::string caption = NextArgOrDefault(in, in.scriptTitle);
  int32_t style = TextToInt(NextArgOrDefault(in, "1"));
  // A style below 1 becomes 0, and only the low 16 bits are passed. The result is the number of
  // the pressed button.
  if (style < 1) style = 0;
  int32_t button =
      ScriptMessageBox(in, caption, text, static_cast<uint16_t>(style & 0xFFFF), BoxKind::MsgBox);
  AppendInt(r, button);
}

void Input(Interp& in, std::string& r) {
  std::string prompt = NextArg(in);
  if (prompt.empty()) {
    SetError(in, RunError::MissingArgument);
    return;
  }
  r = NextArg(in);
  bool password = EqualsIgnoreCase(NextArgView(in), "PASSWORD");
  // If an argument scan recorded an unavailable feature, no dialog is shown and r keeps the
  // default text. Otherwise okFlag tells whether the dialog was accepted.
  if (!in.unavailable.empty()) return;
  in.okFlag = in.host->ShowInputDialog(in, in.scriptTitle, prompt, r, password);
}

}  // namespace

constexpr FunctionRow kStatusFunctions[] = {
    {Fn::Ok, Ok},       {Fn::Event, Event}, {Fn::RetCode, RetCode},
    {Fn::Error, Error}, {Fn::Click, Click},
};

void InstallStatusFunctions(Interp& in) { InstallFunctions(in, kStatusFunctions); }

constexpr FunctionRow kBoxFunctions[] = {
    {Fn::Ask, Ask},
    {Fn::Query, Query},
    {Fn::MsgBox, MsgBox},
    {Fn::Input, Input},
};

void InstallBoxFunctions(Interp& in) { InstallFunctions(in, kBoxFunctions); }

}  // namespace cv
