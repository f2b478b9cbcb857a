// Flow control: labels, subroutines, IF blocks, loops, waiting, stopping.
#pragma once

#include <string_view>

#include "interp/Interp.h"

namespace cv {

// Jumps to the line ":" + label (error 12 when there is none); does nothing while an
// error is pending.
void GotoLabel(Interp& in, std::string_view label);
void SkipFalseBranch(Interp& in);
void SkipElseBranch(Interp& in);

void InstallFlowCommands(Interp& in);

// The flow commands that take no parameters and never look at their line (ELSE, END,
// REPEAT, EXIT, STOP, BREAK, REM): the main loop need not copy it into the cursor.
bool IgnoresItsLine(Cmd cmd);

// IF, UNTIL, GOTO and GOSUB run from the plan an earlier run of the same line built,
// without loading the line into the cursor; false when the line must run the usual way.
bool RunPlannedFlowLine(Interp& in, Cmd cmd);

}  // namespace cv
