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

// Writes text to standard output unchanged (no line-end translation) and flushes it; fails
// when the text cannot be written (a full disk, a closed pipe).
void WriteStdout(std::string_view text);

// Which file a path names, whatever the name: the device and the file's number on it.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of an existing file; nothing when the path names no file that can be looked at.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

struct NamedInput {
  std::filesystem::path path;
  const char* role;  // "script", "runtime", ...
};

// Refuses (exit status 2, before anything is read or written) an output that is the same file
// as one of the inputs, under whatever name: writing it would destroy that input.
void RefuseOutputOverInput(const std::filesystem::path& output,
                           const std::vector<NamedInput>& inputs);

// The full path of the running cvpack, or an empty path when it cannot be found.
std::filesystem::path ExecutablePath(const char* argv0);

// A path for messages, as the user would type it.
std::string Show(const std::filesystem::path& path);

}  // namespace cvpack
