// Looking up the runtime: an explicit path, an environment variable, an installation
// beside cvpack, or a build tree beside cvpack's.
#include "Runtime.h"

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "Errors.h"
#include "Files.h"

namespace fs = std::filesystem;

namespace cvpack {

namespace {

// Only the spelling used in the failure message and the first exact-name probe; the directory scan
// accepts any letter case.
constexpr const char* kRuntimeName = "CVRUN.EXE";

// Upper-cases each byte through unsigned char, since std::toupper on a negative char is undefined;
// names of different lengths never match.
bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The regular file in dir whose name is kRuntimeName in any letter case, or an empty path.
fs::path FindRuntimeIn(const fs::path& dir) {
  std::error_code ec;
  fs::path exact = dir / kRuntimeName;
  // The exact spelling is tried first, so the usual case needs no directory listing.
  if (fs::is_regular_file(exact, ec)) return exact;
  fs::directory_iterator it(dir, ec);
  // A missing or unreadable directory counts as not found, not as an error, so the search goes on
  // to the next place.
  if (ec) return {};
  for (const fs::directory_entry& entry : it) {
    // entry.is_regular_file skips a directory or other non-file that happens to be named
    // CVRUN.EXE.
    if (SameNameNoCase(entry.path().filename().string(), kRuntimeName) && entry.is_regular_file(ec))
      return entry.path();
  }
  return {};
}

}  // namespace

fs::path FindRuntime(const std::string& explicitPath, const std::string& arch,
                     const fs::path& cvpackPath) {
  std::error_code ec;
  if (!explicitPath.empty()) {
    if (!fs::is_regular_file(explicitPath, ec))
      Fail("runtime " + Show(explicitPath) + " given with --runtime does not exist");
    // An explicit path is returned as given, with no case-insensitive search.
    return explicitPath;
  }

  std::vector<fs::path> dirs;
  // An empty variable is ignored just like an unset one.
  if (const char* env = std::getenv("CORVANE_RUNTIME_DIR"); env && *env)
    dirs.push_back(fs::path(env) / arch);
  fs::path self = cvpackPath.parent_path();
  // With an unknown cvpack location both places beside it are skipped, and the message at the end
  // says so.
  if (!cvpackPath.empty()) {
    dirs.push_back(self / "runtime" / arch);
    // E.g. cvpack at /b/tools/cvpack for x64: /b/tools/../win64 normalizes to /b/win64.
    dirs.push_back((self / ".." / (arch == "x64" ? "win64" : "win32")).lexically_normal());
  }
  std::string tried;
  for (const fs::path& dir : dirs) {
    if (fs::path found = FindRuntimeIn(dir); !found.empty()) return found;
    // Each place is listed with the exact file name, one indented line apiece, for the failure
    // message.
    tried += "\n  " + (dir / kRuntimeName).string();
  }
  if (cvpackPath.empty()) tried += "\n  (not beside cvpack: the location of cvpack is unknown)";
  Fail(std::string("no runtime ") + kRuntimeName + " for " + arch + " found; looked for:" + tried +
       "\nname one with --runtime FILE or set CORVANE_RUNTIME_DIR");
}

}  // namespace cvpack
