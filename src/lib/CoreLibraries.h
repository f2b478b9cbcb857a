// The families of commands and functions that every build has: the one list of them.
#pragma once

#include "interp/Interp.h"

namespace cv {

// Empties every handler row and installs the core families: flow, the script commands,
// text, numbers, status and boxes, keys, lists, paths, dates and files.
void InstallCoreLibraries(Interp& in);

}  // namespace cv
