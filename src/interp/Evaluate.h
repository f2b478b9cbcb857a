// Function calls inside a line: @NAME(arguments) replaced by the function's text result.
#pragma once

#include <string>
#include <string_view>

#include "interp/Interp.h"

namespace cv {

// Called with the cursor on "@": runs the call and splices its result into the line,
// leaving the cursor on the result's last character (one before the "@" when empty).
void EvaluateFunction(Interp& in);

// Adds an item to a multi-item result, joined by the field separator.
void AppendField(const Interp& in, std::string& result, std::string_view item);

// Builds the argument block of an extension library call: each argument followed by one
// zero byte, read with NextArg for a function and NextParam for a command.
std::string BuildExtArgBlock(Interp& in, bool forFunction);

}  // namespace cv
