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

}  // namespace cv
