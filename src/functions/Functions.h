// The installers of the function families that need nothing from the desktop.
#pragma once

#include "interp/Interp.h"

namespace cv {

// @ASC, @LEN, @SUBSTR, @POS, @UPPER ... (TextFunctions.cpp).
void InstallTextFunctions(Interp& in);
// @SUM, @DIV, @EQUAL, @FADD, @FORMAT, @HEX ... (MathFunctions.cpp).
void InstallMathFunctions(Interp& in);
// @OK, @EVENT, @RETCODE, @ERROR and @CLICK (StatusFunctions.cpp).
void InstallStatusFunctions(Interp& in);
// @ASK, @QUERY, @MSGBOX and @INPUT (StatusFunctions.cpp).
void InstallBoxFunctions(Interp& in);
// @SHIFT, @CTRL, @ALT and @KEY (KeyFunctions.cpp).
void InstallKeyFunctions(Interp& in);
// @EXT, @NAME, @PATH and @ENV (PathFunctions.cpp).
void InstallPathFunctions(Interp& in);

}  // namespace cv
