// cvpack's four commands.  Each fails by throwing CommandError (Errors.h).
#pragma once

#include <filesystem>
#include <string>

#include "ProgramResources.h"

namespace cvpack {

// build: the runtime, with the program's own icon and version when details asks for them,
// followed by the script's container.
void BuildCommand(const std::string& script, const std::string& output,
                  const std::filesystem::path& runtime, const ProgramDetails& details);

// attach: the carrier followed by the script's container.
void AttachCommand(const std::string& script, const std::string& carrier,
                   const std::string& output);

// list: where the container lies and what its blocks hold.
void ListCommand(const std::string& file);

// extract: the script's text, to output or (output empty) to standard output.
void ExtractCommand(const std::string& file, const std::string& output);

}  // namespace cvpack
