// Where cvpack finds the runtime (CVRUN.EXE) that a compiled script starts with.
#pragma once

#include <filesystem>
#include <string>

namespace cvpack {

// The runtime for arch ("x86" or "x64"): explicitPath when it is not empty; otherwise the
// first of
//   $CORVANE_RUNTIME_DIR/<arch>/CVRUN.EXE
//   <directory of cvpack>/runtime/<arch>/CVRUN.EXE
//   <directory of cvpack>/../win32/CVRUN.EXE (x86) or ../win64/CVRUN.EXE (x64), the runtime
//   of a build tree beside cvpack's own
// that exists, the file name matched without regard to case.  Fails with a message that
// lists the places looked at.
std::filesystem::path FindRuntime(const std::string& explicitPath, const std::string& arch,
                                  const std::filesystem::path& cvpackPath);

}  // namespace cvpack
