// Parameter and argument scanning with in-place expansion.
#include "interp/Scanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "interp/Evaluate.h"
#include "interp/PreScan.h"

namespace cv {
namespace {

// How the scans see a character: an ordinary one, one that needs handling where it
// stands (quote, "%", "@"), or one that may end a parameter or argument.
enum : uint8_t { kPlain = 0, kSpecial = 1, kComma = 2, kClose = 4 };

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  t[static_cast<unsigned char>('"')] = kSpecial;
  t[static_cast<unsigned char>('%')] = kSpecial;
  t[static_cast<unsigned char>('@')] = kSpecial;
  t[static_cast<unsigned char>(',')] = kComma;
  t[static_cast<unsigned char>(')')] = kClose;
  return t;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

inline uint8_t ClassOf(char ch) { return kClasses[static_cast<unsigned char>(ch)]; }

// The value of "%x" for the character x behind a "%", or nullptr when "%x" is no
// variable reference (the "%" is then a plain character).
const std::string* VariableValue(const Interp& in, char x) {
  const int slot = VariableSlot(x);
  if (slot < 0) return nullptr;
  return slot == 0 ? &in.scriptFileName : &in.variables[static_cast<size_t>(slot)];
}

// Abandons the line: the run ends at it with the "Unexpected error" report, and the scans
// that are open end at the end of the line.
void RefuseLine(Interp& in) {
  RaiseUnexpectedError(in);
  in.cursor.pos = in.cursor.Len() + 1;
}

// The scan of one parameter or argument from the first quote or variable reference on.
//
// Removing quotes and expanding variables edits the line at the read position.  Doing
// each edit in place would move the unread rest of the line every time, so this scan
// keeps a gap between the text already written (line[0, w)) and the unread rest
// (line[r, size)): logical position w + 1 is the character line[r].  The gap is closed
// once, when the scan ends or reaches a function call (the evaluator works on the plain
// line), so the work is linear in the line.  Inserted text lands before the gap and is
// never read again.
class GapScan {
 public:
  GapScan(Interp& in, uint8_t stops, int32_t lastOffset)
      : in_(in),
        line_(in.cursor.line),
        stops_(stops),
        lastOffset_(lastOffset),
        w_(static_cast<size_t>(in.cursor.pos - 1)),
        r_(w_) {}

  // Scans up to a stop character, the end, or a "@" (left at the cursor).  Returns true
  // when it stopped on a "@".
  bool Run() {
    for (;;) {
      if (Position() > Last()) return Close();
      const char ch = line_[r_];
      const uint8_t cls = ClassOf(ch);
      if ((cls & stops_) != 0) return Close();
      if ((cls & kSpecial) == 0) {
        CopyPlain();
      } else if (ch == '"') {
        if (!Quote()) return Close();
      } else if (ch == '%') {
        if (!Variable()) return Close();
      } else {
        return Close(true);  // "@"
      }
    }
  }

 private:
  int32_t Len() const { return static_cast<int32_t>(line_.size() - (r_ - w_)); }
  int32_t Position() const { return static_cast<int32_t>(w_) + 1; }
  int32_t Last() const { return Len() + lastOffset_; }

  // Moves the character at the read position (and the plain ones behind it, as far as
  // the scan may go) before the gap.
  void CopyPlain() {
    const size_t limit = r_ + static_cast<size_t>(Last() - Position()) + 1;
    size_t e = r_ + 1;
    while (e < limit && (ClassOf(line_[e]) & (stops_ | kSpecial)) == 0) ++e;
    Move(e - r_);
  }

  void Move(size_t n) {
    if (w_ != r_) std::memmove(line_.data() + w_, line_.data() + r_, n);
    w_ += n;
    r_ += n;
  }

  // Drops the opening quote and moves the protected text before the gap; a closing
  // quote is dropped too.  Without one the text runs to the end of the line.  False when
  // the quote was the line's last character.
  bool Quote() {
    ++r_;
    if (r_ == line_.size()) {
      quoteAtEnd_ = true;
      return false;
    }
    size_t e = r_;
    while (static_cast<int32_t>(w_ + (e - r_)) + 1 < Len() && line_[e] != '"') ++e;
    Move(e - r_);
    if (line_[r_] == '"')
      ++r_;
    else
      Move(1);  // the line's last character, protected
    return true;
  }

  // Replaces "%x" by the variable's value; a "%" that starts no reference is plain.
  // False when the line would grow beyond the longest text.
  bool Variable() {
    const std::string* value = r_ + 1 < line_.size() ? VariableValue(in_, line_[r_ + 1]) : nullptr;
    if (value == nullptr) {
      Move(1);
      return true;
    }
    const size_t n = value->size();
    if (static_cast<size_t>(Len()) - 2 + n > in_.maxTextLength) {
      refused_ = true;
      return false;
    }
    r_ += 2;
    if (r_ - w_ < n) Widen(n - (r_ - w_));
    if (n != 0) std::memcpy(line_.data() + w_, value->data(), n);
    w_ += n;
    return true;
  }

  // Makes the gap at least `more` characters wider, and at least as wide again as the
  // line, so that the rest of the line moves a few times at most.
  void Widen(size_t more) {
    const size_t tail = line_.size() - r_;
    const size_t grow = std::max(more, line_.size());
    line_.resize(line_.size() + grow);
    std::memmove(line_.data() + r_ + grow, line_.data() + r_, tail);
    r_ += grow;
  }

  bool Close(bool atFunction = false) {
    if (r_ != w_) {
      const size_t tail = line_.size() - r_;
      std::memmove(line_.data() + w_, line_.data() + r_, tail);
      line_.resize(w_ + tail);
    }
    CommandCursor& c = in_.cursor;
    c.pos = static_cast<int32_t>(w_) + 1;
    if (quoteAtEnd_) ++c.pos;  // as if the missing protected text had been stepped over
    if (refused_) RefuseLine(in_);
    return atFunction;
  }

  Interp& in_;
  std::string& line_;
  const uint8_t stops_;
  const int32_t lastOffset_;
  size_t w_;
  size_t r_;
  bool quoteAtEnd_ = false;
  bool refused_ = false;
};

// Below this many characters from the read position to the line's end, a quote or a
// variable reference is handled where it stands: moving so short a rest costs less than
// opening a gap, and the work per edit stays bounded, so the scan stays linear.
constexpr int32_t kShortRest = 256;

// "%x" at the 1-based position p, expanded where it stands.  Returns the position to go
// on from, or 0 when the line is refused.
int32_t ExpandInPlace(Interp& in, int32_t p) {
  CommandCursor& c = in.cursor;
  const std::string* value =
      p < c.Len() ? VariableValue(in, c.line[static_cast<size_t>(p)]) : nullptr;
  if (value == nullptr) return p + 1;  // a plain "%"
  if (c.line.size() - 2 + value->size() > in.maxTextLength) {
    RefuseLine(in);
    return 0;
  }
  Splice(c.line, static_cast<size_t>(p - 1), 2, *value);
  return p + static_cast<int32_t>(value->size());
}

// The quote at the 1-based position p, removed with its closing quote; the text between
// is stepped over.  Without a closing quote the text runs to the line's end.  Returns the
// position to go on from, or 0 when the quote was the line's last character (the scan
// then ends one beyond it).
int32_t QuoteInPlace(Interp& in, int32_t p) {
  CommandCursor& c = in.cursor;
  std::string& line = c.line;
  size_t e = static_cast<size_t>(p - 1);
  line.erase(e, 1);
  if (e == line.size()) {
    c.pos = p + 1;
    return 0;
  }
  while (e + 1 < line.size() && line[e] != '"') ++e;
  if (line[e] != '"') return static_cast<int32_t>(e) + 2;
  line.erase(e, 1);
  return static_cast<int32_t>(e) + 1;
}

// Scans from the cursor while the position is at most Len + lastOffset and the
// character is not one of `stops`.  Plain text is stepped over where it stands; a quote
// or variable reference is handled in place when little of the line follows it and
// otherwise hands the scan to GapScan; a "@" goes to EvaluateFunction.
inline void ScanUntil(Interp& in, uint8_t stops, int32_t lastOffset) {
  CommandCursor& c = in.cursor;
  for (;;) {
    const int32_t last = c.Len() + lastOffset;
    const char* data = c.line.data();
    int32_t p = c.pos;
    uint8_t cls = 0;
    while (p <= last && ((cls = ClassOf(data[p - 1])) & (stops | kSpecial)) == 0) ++p;
    c.pos = p;
    if (p > last || (cls & stops) != 0) return;
    const char ch = data[p - 1];
    if (ch != '@') {
      if (c.Len() - p < kShortRest && in.fastPaths) {
        const int32_t next = ch == '%' ? ExpandInPlace(in, p) : QuoteInPlace(in, p);
        if (next == 0) return;
        c.pos = next;
        continue;
      }
      if (!GapScan(in, stops, lastOffset).Run()) return;
    }
    EvaluateFunction(in);
    ++c.pos;
  }
}

}  // namespace

namespace {

// NextParamView by the text splice.
__attribute__((noinline)) std::string_view ScanParamView(Interp& in) {
  CommandCursor& c = in.cursor;
  if (c.pos > c.Len()) return {};
  while (c.pos < c.Len() && c.line[static_cast<size_t>(c.pos - 1)] == ' ') ++c.pos;
  const int32_t start = c.pos;
  ScanUntil(in, kComma, 0);
  const int32_t end = c.pos;
  if (c.pos <= c.Len()) ++c.pos;  // past the comma
  // A line that is being abandoned gives its command nothing to act on.
  if (end <= start || in.unexpectedError) return {};
  return std::string_view(c.line).substr(static_cast<size_t>(start - 1),
                                         static_cast<size_t>(end - start));
}

}  // namespace

std::string_view NextParamView(Interp& in) {
  CommandCursor& c = in.cursor;
  in.prescan.Serve(nullptr);
  if (c.fresh) {
    c.fresh = false;
    std::string_view planned;
    if (in.fastPaths && PlannedFirstParam(in, planned)) return planned;
  }
  return ScanParamView(in);
}

std::string NextParam(Interp& in) { return std::string(NextParamView(in)); }

std::string NextParamOrDefault(Interp& in, std::string_view fallback) {
  std::string_view v = NextParamView(in);
  return std::string(v.empty() ? fallback : v);
}

std::string NextParamRequired(Interp& in) {
  std::string v = NextParam(in);
  if (v.empty()) SetError(in, RunError::MissingParameter);
  return v;
}

std::string_view NextArgView(Interp& in) {
  if (in.prescan.InPlannedCall()) return PlannedNextArg(in);
  CommandCursor& c = in.cursor;
  c.fresh = false;
  if (c.pos <= c.Len() && c.line[static_cast<size_t>(c.pos - 1)] != ')') ++c.pos;
  while (c.pos < c.Len() && c.line[static_cast<size_t>(c.pos - 1)] == ' ') ++c.pos;
  const int32_t start = c.pos;
  // The loop runs only while the position is before the line's last character.
  ScanUntil(in, kComma | kClose, -1);
  if (c.pos <= start || in.unexpectedError) return {};
  return std::string_view(c.line).substr(static_cast<size_t>(start - 1),
                                         static_cast<size_t>(c.pos - start));
}

std::string NextArg(Interp& in) { return std::string(NextArgView(in)); }

std::string NextArgOrDefault(Interp& in, std::string_view fallback) {
  std::string_view v = NextArgView(in);
  return std::string(v.empty() ? fallback : v);
}

int32_t NextArgInt(Interp& in) {
  int32_t v = TextToInt(NextArgView(in));
  in.okFlag = v != kInvalidNumber;
  return v;
}

ArgPlace PlaceOfArg(const Interp& in, std::string_view arg) {
  if (in.prescan.InPlannedCall() || arg.empty()) return {arg.data(), 0, arg.size()};
  return {nullptr, static_cast<size_t>(arg.data() - in.cursor.line.data()), arg.size()};
}

std::string_view ArgAt(const Interp& in, ArgPlace place) {
  if (place.data != nullptr || place.length == 0) return {place.data, place.length};
  return std::string_view(in.cursor.line).substr(place.from, place.length);
}

bool MoreArgs(const Interp& in) {
  if (in.prescan.InPlannedCall()) return !PlannedArgsDone(in);
  const CommandCursor& c = in.cursor;
  return c.pos <= c.Len() && c.line[static_cast<size_t>(c.pos - 1)] != ')';
}

void ReadFourNumbers(Interp& in) {
  for (int i = 0; i < 4; ++i) {
    int32_t v = TextToInt(NextParamView(in));
    in.cursor.numbers[static_cast<size_t>(i)] = v == kInvalidNumber ? -1 : v;
    if (HasError(in)) break;
  }
}

void ExpandVariable(Interp& in) {
  CommandCursor& c = in.cursor;
  c.fresh = false;
  const std::string* value = VariableValue(in, c.At(c.pos + 1));
  if (value == nullptr) return;  // a plain "%"
  if (c.line.size() - 2 + value->size() > in.maxTextLength) {
    RefuseLine(in);
    return;
  }
  // The value may be the script file name or a variable, never the line itself.
  Splice(c.line, static_cast<size_t>(c.pos - 1), 2, *value);
  c.pos += static_cast<int32_t>(value->size()) - 1;
}

int32_t TextToInt(std::string_view text) {
  if (text.empty()) return 0;
  // Up to nine digits cannot overflow.
  if (text.size() <= 9) {
    uint32_t v = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
      const uint32_t d = static_cast<uint32_t>(static_cast<unsigned char>(text[i])) - '0';
      if (d > 9) break;
      v = v * 10 + d;
    }
    if (i == text.size()) return static_cast<int32_t>(v);
  }
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return kInvalidNumber;
  if (text[i] == '$') {
    ++i;
    if (i == text.size()) return kInvalidNumber;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
      char ch = text[i];
      int d;
      if (ch >= '0' && ch <= '9')
        d = ch - '0';
      else if (ch >= 'A' && ch <= 'F')
        d = ch - 'A' + 10;
      else if (ch >= 'a' && ch <= 'f')
        d = ch - 'a' + 10;
      else
        return kInvalidNumber;
      v = v * 16 + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFull) return kInvalidNumber;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return kInvalidNumber;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    char ch = text[i];
    if (ch < '0' || ch > '9') return kInvalidNumber;
    v = v * 10 + (ch - '0');
    if (v > 2147483648LL) return kInvalidNumber;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return kInvalidNumber;
  return static_cast<int32_t>(v);
}

bool IsIdentifier(std::string_view text) {
  if (text.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(text[0])) return false;
  for (char c : text.substr(1)) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

int32_t KeywordIndex(Interp& in, std::string_view word, std::string_view table) {
  if (word.empty()) {
    SetError(in, RunError::MissingParameter);
    return -1;
  }
  return KeywordPosition(word, table);
}

std::string UpperAscii(std::string_view text) {
  std::string s(text);
  UpperAsciiInPlace(s);
  return s;
}

void UpperAsciiInPlace(std::string& text) {
  for (char& ch : text) ch = UpperChar(ch);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

void AppendInt(std::string& out, int32_t value) {
  // Digits are written backwards into a small buffer, two at a time.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char buf[12];
  char* end = buf + sizeof buf;
  char* p = end;
  uint32_t v = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  while (v >= 100) {
    uint32_t pair = (v % 100) * 2;
    v /= 100;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  }
  if (v >= 10) {
    *--p = kPairs[v * 2 + 1];
    *--p = kPairs[v * 2];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  if (value < 0) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

void Splice(std::string& text, size_t from, size_t count, std::string_view value) {
  const size_t size = text.size();
  if (from > size) from = size;
  if (count > size - from) count = size - from;
  const size_t tail = size - from - count;
  if (value.size() <= count) {
    char* d = text.data();
    if (!value.empty()) std::memcpy(d + from, value.data(), value.size());
    if (value.size() < count) std::memmove(d + from + value.size(), d + from + count, tail);
    text.resize(size - (count - value.size()));
  } else {
    text.resize(size + (value.size() - count));
    char* d = text.data();
    std::memmove(d + from + value.size(), d + from + count, tail);
    std::memcpy(d + from, value.data(), value.size());
  }
}

std::string IntToText(int32_t value) {
  std::string s;
  AppendInt(s, value);
  return s;
}

}  // namespace cv
