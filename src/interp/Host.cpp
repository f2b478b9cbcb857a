// The portable defaults of the host: text order and whole-file reading and writing
// with the standard library.
#include "interp/Host.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace cv {
namespace {

inline unsigned char LowerByte(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

int Host::CompareText(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = LowerByte(a[i]);
    unsigned char y = LowerByte(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool Host::ReadWholeFile(const std::string& name, std::string& data) {
  return ReadLocalFile(name, data);
}

bool ReadLocalFile(const std::string& path, std::string& data) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  std::string text;
  // Only a regular file's size is worth reserving: the end offset of a directory is no
  // size (on Linux it can be the largest offset there is).
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    text.reserve(static_cast<size_t>(info.st_size));
  char buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, got);
  if (std::ferror(f.get())) return false;
  data.swap(text);
  return true;
}

bool Host::WriteWholeFile(const std::string& name, std::string_view data) {
  FilePtr f(std::fopen(name.c_str(), "wb"));
  if (!f) return false;
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f.get()) != data.size())
    return false;
  return std::fclose(f.release()) == 0;
}

}  // namespace cv
