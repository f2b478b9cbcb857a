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

}  // namespace cv
