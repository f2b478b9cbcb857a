// Reading inputs whole and writing outputs through a temporary file.
#include "Files.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "Errors.h"

namespace fs = std::filesystem;

namespace cvpack {

namespace {

// A temporary file beside the target, removed unless it was renamed into place.
class TempFile {
 public:
  // Picks the name ".<target name>.<12 hex digits>.tmp" in the target's own directory, so that
  // rename stays within one file system. For example, "out/app.exe" gives
  // "out/.app.exe.0000a1b2c3d4.tmp". The name is only chosen here, not created. It makes up to 100
  // attempts with 48 random bits each, and symlink_status counts even a dangling link as taken.
  explicit TempFile(const fs::path& target) {
    fs::path dir = target.parent_path();
    std::random_device device;
    std::mt19937_64 random(
        device() ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                    static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
      fs::path candidate = dir / ("." + target.filename().string() + suffix);
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(candidate, ec))) {
        path_ = candidate;
        return;
      }
    }
    Fail("cannot write " + Show(target) + ": no free name for a temporary file");
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  // Removes the file only if it was created and never committed. When Fail throws during writing,
  // unwinding therefore deletes the partial file.
  ~TempFile() {
    if (!committed_ && created_) {
      std::error_code ec;
      fs::remove(path_, ec);
    }
  }

  const fs::path& Path() const { return path_; }
  void Created() { created_ = true; }
  void Committed() { committed_ = true; }

 private:
  fs::path path_;
  bool created_ = false;
  bool committed_ = false;
};

}  // namespace

std::string Show(const fs::path& path) { return "'" + path.string() + "'"; }

// Reads in binary mode, so the bytes come back unchanged. bad() separates a real read error from
// the normal end of the file.
std::string ReadWholeFile(const fs::path& path, const char* what) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status))
    Fail(std::string("cannot read ") + what + " " + Show(path) + ": no such file");
  if (fs::is_directory(status))
    Fail(std::string("cannot read ") + what + " " + Show(path) + ": it is a directory");
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail(std::string("cannot open ") + what + " " + Show(path));
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) Fail(std::string("error while reading ") + what + " " + Show(path));
  return bytes;
}

// Compares device and file numbers, so a different spelling of the same path, or a link to the
// same file, is still caught.
void RefuseOutputOverInput(const fs::path& output, const std::vector<NamedInput>& inputs) {
  std::optional<FileIdentity> target = IdentityOf(output);
  if (!target) return;  // a new file cannot be an input
  for (const NamedInput& input : inputs) {
    // A missing input has no identity, and nullopt never equals the target's value, so it never
    // matches.
    if (IdentityOf(input.path) == target)
      Refuse("the output " + Show(output) + " is the same file as the " + input.role + " " +
             Show(input.path) + "; nothing was written");
  }
}

void WriteFileAtomically(const fs::path& target, const std::vector<std::string_view>& parts,
                         std::optional<fs::perms> perms) {
  std::error_code ec;
  // A directory target fails before any temporary file is named.
  if (fs::is_directory(target, ec)) Fail("cannot write " + Show(target) + ": it is a directory");
  TempFile temp(target);
  {
    std::ofstream out(temp.Path(), std::ios::binary | std::ios::trunc);
    if (!out) {
      fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
      Fail("cannot write " + Show(target) + ": cannot create a file in " + Show(dir));
    }
    temp.Created();
    for (std::string_view part : parts)
      out.write(part.data(), static_cast<std::streamsize>(part.size()));
    // The stream is closed inside this block, and the result is checked after close, so buffered
    // bytes that fail to reach the disk are reported before the rename.
    out.close();
    if (!out) Fail("cannot write " + Show(target) + ": writing failed (disk full?)");
  }
  // A failure here only sets ec, which the rename below overwrites. Permissions are applied on a
  // best-effort basis.
  if (perms) fs::permissions(temp.Path(), *perms, ec);
  fs::rename(temp.Path(), target, ec);
  // When the rename fails, Fail throws and TempFile's destructor removes the temporary file,
  // leaving the target as it was.
  if (ec) Fail("cannot write " + Show(target) + ": " + ec.message());
  temp.Committed();
}

}  // namespace cvpack
