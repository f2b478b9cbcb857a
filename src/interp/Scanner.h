// Scanning the current line: parameters, function arguments, in-place expansion.
//
// The scans rewrite CommandCursor's line as they go: double quotes are removed, %x is
// replaced by the variable's text and each "@" is handed to EvaluateFunction, which
// replaces the call by its result.  Inserted text is never scanned again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interp/Interp.h"

namespace cv {

// The next comma-separated parameter.  The view points into the cursor's line and is
// valid until the line is next changed.
std::string_view NextParamView(Interp& in);
std::string NextParam(Interp& in);
std::string NextParamOrDefault(Interp& in, std::string_view fallback);
// Error 2 when the parameter is empty.
std::string NextParamRequired(Interp& in);

// The next function argument (the cursor rests on "(", "," or ")").
std::string_view NextArgView(Interp& in);
std::string NextArg(Interp& in);
std::string NextArgOrDefault(Interp& in, std::string_view fallback);
// TextToInt of the next argument; okFlag tells whether it was a number.
int32_t NextArgInt(Interp& in);

// Where an argument's text stands, so that a function can see it again after reading
// later arguments (whose expansion may move the line's text).
struct ArgPlace {
  const char* data;  // the text itself when it does not live in the line
  size_t from;       // otherwise its 0-based index in the line
  size_t length;
};
ArgPlace PlaceOfArg(const Interp& in, std::string_view arg);
std::string_view ArgAt(const Interp& in, ArgPlace place);
// Whether the call being read has arguments left before its ")".
bool MoreArgs(const Interp& in);

// Four parameters into cursor.numbers: empty gives 0, not a number gives -1.
void ReadFourNumbers(Interp& in);

// Called with the cursor on "%".
void ExpandVariable(Interp& in);

// Text to a signed 32-bit integer: "" is 0, anything that is not an integer is
// kInvalidNumber.
int32_t TextToInt(std::string_view text);

// The 1-based position of the upper-cased word in a packed keyword text, 0 when absent;
// -1 and error 2 for an empty word.
int32_t KeywordIndex(Interp& in, std::string_view word, std::string_view table);

// The keyword of a packed table (Keywords.h) that a command's word selects: None for a
// word at no keyword's position, and None with error 2 for an empty word.
template <class Id, size_t Length>
Id LookupKeyword(Interp& in, std::string_view word, const KeywordTable<Id, Length>& table) {
  return table.At(KeywordIndex(in, word, table.Text()));
}

// Upper-cases a..z only.
std::string UpperAscii(std::string_view text);
void UpperAsciiInPlace(std::string& text);
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// What "%x" names for the character x behind a "%": 0 for %0 (the script file's name, no
// slot), 1..9 for %1..%9, 10..35 for %A..%Z in either case, -1 when "%x" is no variable
// reference (the "%" is then a plain character).  The one reading of variable names.
inline int VariableSlot(char x) {
  x = UpperChar(x);
  if (x >= '0' && x <= '9') return x - '0';
  if (x >= 'A' && x <= 'Z') return x - 'A' + 10;
  return -1;
}
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// A letter (A..Z, a..z) or "_", then letters, digits or "_": the form of names of
// dialog elements.
bool IsIdentifier(std::string_view text);

// Decimal text of a 32-bit integer, written without detours.
void AppendInt(std::string& out, int32_t value);
std::string IntToText(int32_t value);

// Sets a text to a value that does not point into it, reusing its storage.
inline void SetText(std::string& text, std::string_view value) {
  if (value.size() <= text.capacity()) {
    text.resize(value.size());
    if (!value.empty()) __builtin_memcpy(text.data(), value.data(), value.size());
  } else {
    text.assign(value);
  }
}

// Replaces count characters at the 0-based index from by value (which must not point
// into text), in place.
void Splice(std::string& text, size_t from, size_t count, std::string_view value);

}  // namespace cv
