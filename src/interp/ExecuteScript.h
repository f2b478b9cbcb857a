// Assignment and field splitting, shared by the main loop, PARSE and the start of a run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "interp/Interp.h"
#include "interp/Scanner.h"

namespace cv {

// Sets %1..%9 or %A..%Z, or a dialog element while a dialog exists (error 5 for a name
// that is neither).
void AssignValue(Interp& in, std::string_view name, std::string_view value);

// Storage larger than this is given back: a variable's when its value shrinks to less
// than a quarter of it, the line buffer's before the next line is loaded.  Smaller
// storage is kept for reuse.
inline constexpr size_t kKeptCapacity = size_t{1} << 20;

// True when a text's storage is far larger than a value of this size needs.
inline bool Oversized(const std::string& text, size_t size) {
  return text.capacity() > kKeptCapacity && size < text.capacity() / 4;
}

// Sets a text to a value that does not point into it, in fresh storage of the value's
// size, and asks the host to give the memory that is freed back to the system.
void StoreInFreshStorage(Interp& in, std::string& text, std::string_view value);

// Sets a variable to a value that does not point into it.
inline void StoreText(Interp& in, std::string& text, std::string_view value) {
  if (Oversized(text, value.size())) [[unlikely]] {
    StoreInFreshStorage(in, text, value);
  } else {
    SetText(text, value);
  }
}

// "%X = %X...": adds the expansion of the rest of the parameter to the variable where it
// is stored, with the result the plain assignment gives.  Called with the cursor on the
// value; false (the cursor untouched) when the line is not of that form or the plain
// path is needed.
bool AppendInPlace(Interp& in, int32_t slot);

// Splits text at the separator and assigns the fields to the ";"-separated names.
void ParseFields(Interp& in, std::string_view text, std::string_view names, char separator);

}  // namespace cv
