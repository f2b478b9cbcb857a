// FILE and DIRECTORY: the operation words, arguments and OkFlag rules; the file system
// itself is reached through the host.
#pragma once

#include <cstdint>
#include <string_view>

#include "interp/Interp.h"

namespace cv {

// SETATTR's changes applied to attribute bits (read-only 1, hidden 2, system 4,
// archive 32); an unknown character sets error 13 and is skipped.
uint32_t ApplyAttributeChanges(Interp& in, std::string_view changes, uint32_t attributes);

// Installs FILE and DIRECTORY.
void InstallFileCommands(Interp& in);

}  // namespace cv
