// File input and output for cvpack: whole files in, and output that appears complete or not
// at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvpack {

// The bytes of a file; fails with a message naming the file (what names it, e.g. "script").
std::string ReadWholeFile(const std::filesystem::path& path, const char* what);

// Writes the parts, one after the other, to a temporary file beside target and renames it
// to target.  On any failure the temporary file is removed and target is left as it was.
// perms, when given, are applied to the new file (best effort).
void WriteFileAtomically(const std::filesystem::path& target,
                         const std::vector<std::string_view>& parts,
                         std::optional<std::filesystem::perms> perms = std::nullopt);

// Writes text to standard output unchanged (no line-end translation).
void WriteStdout(std::string_view text);

// The full path of the running cvpack, or an empty path when it cannot be found.
std::filesystem::path ExecutablePath(const char* argv0);

// A path for messages, as the user would type it.
std::string Show(const std::filesystem::path& path);

}  // namespace cvpack
