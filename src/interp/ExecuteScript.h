// Assignment and field splitting, shared by the main loop, PARSE and the start of a run.
#pragma once

#include <string_view>

#include "interp/Interp.h"

namespace cv {

// Sets %1..%9 or %A..%Z, or a dialog element while a dialog exists (error 5 for a name
// that is neither).
void AssignValue(Interp& in, std::string_view name, std::string_view value);

// Splits text at the separator and assigns the fields to the ";"-separated names.
void ParseFields(Interp& in, std::string_view text, std::string_view names, char separator);

}  // namespace cv
