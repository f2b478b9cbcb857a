// The rules of dialog definitions that need no Win32, all in one include for the code
// and tests that use them together: the DIALOG words, taking definitions apart, option
// words, styles, geometry and the choosers' words.
#pragma once

#include "dialogs/ChooserRules.h"
#include "dialogs/DefinitionFields.h"
#include "dialogs/DialogWords.h"
#include "dialogs/ElementOptions.h"
#include "dialogs/GeometryRules.h"
#include "dialogs/StyleRules.h"
