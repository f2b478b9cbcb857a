// The registry from a script: the REGISTRY command, @REGREAD, and the root names they
// share with LIST REGKEYS and LIST REGVALS.
#pragma once

#include <string>
#include <string_view>

#include "interp/Interp.h"
#include "win/Handles.h"

namespace cv::desktop {

// "Software\Halvik\Corvane\2.0\UserScripts\": the key the root name DEFAULT stands for,
// under the current user.
inline constexpr std::string_view kDefaultRegistryKey =
    "Software\\Halvik\\Corvane\\2.0\\UserScripts\\";

// The registry root of a root name (any case), looked up by position in
// "ROOTCURUSERSLOCALSTATS"; nullptr for a name that names none (the empty name
// included).  Sets no error.
HKEY RegistryRoot(std::string_view name);

// REGISTRY WRITE|DELETE, root, key [, value name [, value [, more bytes]]].
void RegistryCommand(Interp& in);

// @REGREAD(root, key, value name, default).
void RegReadFunction(Interp& in, std::string& result);

}  // namespace cv::desktop
