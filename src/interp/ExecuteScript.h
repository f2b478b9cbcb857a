// Assignment and field splitting, shared by the main loop, PARSE and the start of a run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "interp/Interp.h"

namespace cv {

// Sets %1..%9 or %A..%Z, or a dialog element while a dialog exists (error 5 for a name
// that is neither).
void AssignValue(Interp& in, std::string_view name, std::string_view value);

// Text storage larger than this is given back when the text shrinks to less than a
// quarter of it; smaller storage is kept for reuse.
inline constexpr size_t kKeptCapacity = size_t{1} << 20;

// Sets a text (a variable, the line buffer) to a value that does not point into it.
void StoreText(std::string& text, std::string_view value);

// "%X = %X...": adds the expansion of the rest of the parameter to the variable where it
// is stored, with the result the plain assignment gives.  Called with the cursor on the
// value; false (the cursor untouched) when the line is not of that form or the plain
// path is needed.
bool AppendInPlace(Interp& in, int32_t slot);

// Splits text at the separator and assigns the fields to the ";"-separated names.
void ParseFields(Interp& in, std::string_view text, std::string_view names, char separator);

}  // namespace cv
