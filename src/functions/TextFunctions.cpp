// Text functions: character codes, length, case, trimming, searching, cutting.
#include "functions/Functions.h"
#include "interp/Evaluate.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// The first byte is read as unsigned, so bytes above 127 give 128..255, not negative codes.
void Asc(Interp& in, std::string& r) {
  std::string_view text = NextArgView(in);
  if (text.empty()) {
    SetError(in, RunError::MissingArgument);
    return;
  }
  AppendInt(r, static_cast<unsigned char>(text[0]));
}

// Only the low 8 bits count: 321 gives "A", because 321 & 255 = 65.
void Chr(Interp& in, std::string& r) { r.assign(1, static_cast<char>(NextArgInt(in) & 0xFF)); }

void Cr(Interp& in, std::string& r) {
  NextArgView(in);
  r.assign(1, '\r');
}

void Esc(Interp& in, std::string& r) {
  NextArgView(in);
  r.assign(1, '\x1b');
}

// The tab is added after the argument's text rather than returned on its own.
void Tab(Interp& in, std::string& r) {
  r.assign(NextArgView(in));
  r += '\t';
}

void Len(Interp& in, std::string& r) { AppendInt(r, static_cast<int32_t>(NextArgView(in).size())); }

// Only the ASCII letters A..Z change; all other bytes stay as they are.
void Lower(Interp& in, std::string& r) {
  r.assign(NextArgView(in));
  for (char& ch : r) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  }
}

void Upper(Interp& in, std::string& r) {
  r.assign(NextArgView(in));
  UpperAsciiInPlace(r);
}

// Every byte from 0 to 32 is stripped from both ends, control characters as well as blanks.
void Trim(Interp& in, std::string& r) {
  std::string_view s = NextArgView(in);
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  r.assign(s);
}

// Returns the 1-based position of the first case-insensitive match, or 0 when there is none or the
// part is empty: @POS("lo","HELLO") gives 4.
void Pos(Interp& in, std::string& r) {
  std::string part = UpperAscii(NextArgView(in));
  std::string text = UpperAscii(NextArgView(in));
  size_t found = part.empty() ? std::string::npos : text.find(part);
  AppendInt(r, found == std::string::npos ? 0 : static_cast<int32_t>(found) + 1);
}

// Also installed as @NOT, so the two share this test for empty text.
void Null(Interp& in, std::string& r) {
  if (NextArgView(in).empty()) r = "1";
}

void Both(Interp& in, std::string& r) {
  bool a = !NextArgView(in).empty();
  bool b = !NextArgView(in).empty();
  if (a && b) r = "1";
}

enum class CutOp { SubStr, StrDel, StrIns };

// @SUBSTR, @STRDEL and @STRINS: one procedure, positions counted from 1.
void Cut(Interp& in, std::string& r, CutOp op) {
  // A first position missing or <= 0 returns the text unchanged. For @STRINS the third argument is
  // the text to insert before the first position; it is appended when that position lies past the
  // end.
  r.assign(NextArgView(in));
  int32_t first = TextToInt(NextArgOrDefault(in, "0"));
  std::string third = NextArg(in);
  if (first <= 0) return;
  const int64_t len = static_cast<int64_t>(r.size());
  if (op == CutOp::StrIns) {
    if (first > len)
      r += third;
    else
      r.insert(static_cast<size_t>(first - 1), third);
    return;
  }
  int64_t last = TextToInt(third);
  // For cutting, the third argument is the last position; when it is missing, 0 or not a number,
  // only the one character at the first position is used.
  if (last == 0 || last == kInvalidNumber) last = first;
  // A negative last position counts back from the end: with "ABCDEF", 2 and -1, last becomes 6 - 1
  // = 5, and @SUBSTR gives "BCDE".
  if (last < 0) last = len + last;
  // An empty range makes @SUBSTR return empty and leaves the text whole for @STRDEL.
  if (first > len || last < first) {
    if (op == CutOp::SubStr) r.clear();
    return;
  }
  if (last > len) last = len;
  size_t from = static_cast<size_t>(first - 1);
  size_t count = static_cast<size_t>(last - first + 1);
  if (op == CutOp::SubStr)
    r = r.substr(from, count);
  else
    r.erase(from, count);
}

void SubStr(Interp& in, std::string& r) { Cut(in, r, CutOp::SubStr); }
void StrDel(Interp& in, std::string& r) { Cut(in, r, CutOp::StrDel); }
void StrIns(Interp& in, std::string& r) { Cut(in, r, CutOp::StrIns); }

}  // namespace

constexpr FunctionRow kTextFunctions[] = {
    {Fn::Asc, Asc},           {Fn::Chr, Chr},          {Fn::Cr, Cr},
    {Fn::Esc, Esc},           {Fn::Tab, Tab},          {Fn::Len, Len, &kPure},
    {Fn::Lower, Lower},       {Fn::Upper, Upper},      {Fn::Trim, Trim},
    {Fn::Pos, Pos},           {Fn::Not, Null, &kPure}, {Fn::Null, Null, &kPure},
    {Fn::Both, Both, &kPure}, {Fn::SubStr, SubStr},    {Fn::StrDel, StrDel},
    {Fn::StrIns, StrIns},
};

void InstallTextFunctions(Interp& in) { InstallFunctions(in, kTextFunctions); }

}  // namespace cv
