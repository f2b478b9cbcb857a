// INFO, WARN, TITLE, SHIFT, PARSE and OPTION, and LINK's operation word.
#pragma once

#include "interp/Interp.h"

namespace cv {

void InstallScriptCommands(Interp& in);

// Reads LINK's operation word: true for "CREATE" (the whole word, any case); otherwise
// error 14.
bool ReadLinkOperation(Interp& in);

// LINK where no shortcuts can be made (the console runner): the operation check, then
// the run ends as "not available".  The Windows runtime installs LINK CREATE instead.
void InstallLinkWithoutShortcuts(Interp& in);

}  // namespace cv
