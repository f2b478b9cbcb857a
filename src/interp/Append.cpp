// Variable storage: appends made where the variable is stored, and large storage given
// back when a text shrinks.
#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>

#include "interp/ExecuteScript.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// The slot (1..35) that "%x" names, or 0 (also for %0, which is no slot).
int32_t SlotOf(char x) { return std::max(VariableSlot(x), 0); }

// Lowers the longest text for the time of a scan and puts it back however the scan ends
// (the invariant this relies on is stated at Interp::maxTextLength).  The caller has
// checked that the line with the value in it fits the limit, so it cannot wrap.
class LimitLowered {
 public:
  LimitLowered(Interp& in, size_t by) : in_(in), saved_(in.maxTextLength) {
    assert(by <= in.maxTextLength);
    in.maxTextLength -= by;
  }
  ~LimitLowered() { in_.maxTextLength = saved_; }
  LimitLowered(const LimitLowered&) = delete;
  LimitLowered& operator=(const LimitLowered&) = delete;

 private:
  Interp& in_;
  const size_t saved_;
};

}  // namespace

void StoreInFreshStorage(Interp& in, std::string& text, std::string_view value) {
  std::string(value).swap(text);
  in.host->ReleaseFreeMemory();
}

// The plain path copies the variable's value into the line at the reference, scans the
// rest of the parameter behind it and copies the whole parameter back.  Inserted text is
// never scanned and no function assigns a variable, so the parameter is the value
// followed by the expansion of the rest, and the variable is unchanged until the line is
// done.  Here the reference stays in the line and the scan starts behind it; the
// longest text is lowered by the value's length less the reference's two characters, so
// that every check of the line's length answers as it would with the value in the line.
// Only the expansion of the rest is then added to the variable.
bool AppendInPlace(Interp& in, int32_t slot) {
  if (!in.appendInPlace || slot <= 0) return false;
  CommandCursor& c = in.cursor;
  const int32_t p = c.pos;
  if (p >= c.Len() || c.line[static_cast<size_t>(p - 1)] != '%' ||
      SlotOf(c.line[static_cast<size_t>(p)]) != slot) {
    return false;
  }
  std::string& target = in.variables[static_cast<size_t>(slot)];
  const size_t held = target.size();
  // A value of one character or none costs nothing to copy; a value that does not fit
  // into the line is refused by the plain path.
  if (held < 2 || c.line.size() - 2 + held > in.maxTextLength) return false;
  // NextParamView skips the blanks at its start, which behind the value are part of the
  // parameter: they stay in the line unread, in front of the text that it returns.
  const int32_t rest = p + 2;
  int32_t start = rest;
  while (start < c.Len() && c.line[static_cast<size_t>(start - 1)] == ' ') ++start;
  c.pos = rest;
  std::string_view param;
  {
    LimitLowered lowered(in, held - 2);
    param = NextParamView(in);
  }
  if (in.unexpectedError) return true;  // the value could not be formed: nothing assigned
  target.append(static_cast<size_t>(start - rest), ' ');
  target.append(param);
  return true;
}

}  // namespace cv
