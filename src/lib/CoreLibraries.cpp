// The list of the core families, in the order their rows are filled.
#include "lib/CoreLibraries.h"

#include "commands/FileCommands.h"
#include "commands/Lists.h"
#include "commands/ScriptCommands.h"
#include "functions/DateTime.h"
#include "functions/Functions.h"
#include "interp/Flow.h"

namespace cv {

void InstallCoreLibraries(Interp& in) {
  ClearHandlers(in);
  InstallFlowCommands(in);
  InstallScriptCommands(in);
  InstallTextFunctions(in);
  InstallMathFunctions(in);
  InstallStatusFunctions(in);
  InstallBoxFunctions(in);
  InstallKeyFunctions(in);
  InstallListCommand(in);
  InstallListFunctions(in);
  InstallPathFunctions(in);
  InstallDateTimeFunction(in);
  InstallFileCommands(in);
}

}  // namespace cv
