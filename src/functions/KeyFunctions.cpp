// Keystroke texts for WINDOW SEND: @SHIFT, @CTRL, @ALT and @KEY.  They only build text,
// so they work in every build, the console runner's too.
#include "functions/Functions.h"
#include "functions/KeyCodes.h"
#include "interp/Evaluate.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// The argument between a modifier's press and release codes.
void Held(Interp& in, std::string& r, uint8_t press) {
  std::string_view keys = NextArgView(in);
  r.reserve(keys.size() + 2);
  r += static_cast<char>(press);
  r.append(keys);
  r += static_cast<char>(press + 1);
}

void ShiftKeys(Interp& in, std::string& r) { Held(in, r, kShiftPress); }
void CtrlKeys(Interp& in, std::string& r) { Held(in, r, kCtrlPress); }
void AltKeys(Interp& in, std::string& r) { Held(in, r, kAltPress); }

// @KEY(name): "F" and one or two characters is a function key (F1 228 .. F12 239; F13
// and above, or an F number that is no number, error 13); any other name picks its
// cell of the key name text.  The result stays a blank on error.
void Key(Interp& in, std::string& r) {
  r.assign(1, ' ');
  std::string name = UpperAscii(NextArgView(in));
  int code = 0;
  if (name.size() >= 2 && name[0] == 'F') {
    code = TextToInt(std::string_view(name).substr(1, 2)) + (kKeyF1 - 1);
    if (code > kKeyF12) code = 0;
  } else {
    code = KeyNameCode(name);
  }
  if (code <= 0) {
    SetError(in, RunError::BadValue);
    return;
  }
  r[0] = static_cast<char>(code);
}

}  // namespace

constexpr FunctionRow kKeyFunctions[] = {
    {Fn::Shift, ShiftKeys},
    {Fn::Ctrl, CtrlKeys},
    {Fn::Alt, AltKeys},
    {Fn::Key, Key},
};

void InstallKeyFunctions(Interp& in) { InstallFunctions(in, kKeyFunctions); }

}  // namespace cv
