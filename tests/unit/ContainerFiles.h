// Hand-made script executables for the container tests: a scratch directory, little-endian
// numbers, scrambled blocks, headers and carriers, made independently of the writer.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "container/Container.h"

namespace cvtest {

namespace fs = std::filesystem;
using cv::ContainerStatus;
using Lines = std::vector<std::string>;

// A directory of its own under the system's temporary directory, removed with its files.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device device;
    path_ = fs::temp_directory_path() /
            ("corvane-container-" + std::to_string(device()) + "-" + std::to_string(++counter));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string path = File(name);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
    return path;
  }

 private:
  fs::path path_;
};

inline std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

inline std::string Scrambled(std::string data) {
  cv::DescrambleBuffer(reinterpret_cast<uint8_t*>(data.data()), data.size());
  return data;
}

inline std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  return s;
}

inline uint32_t GetLe32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

// Hand-made container pieces, independent of the writer.
inline std::string BlockHeader(uint32_t type, uint32_t length, uint32_t reserved = 0) {
  return Le32(type) + Le32(length) + Le32(reserved) + Le32(0);
}
inline std::string ScriptBlock(const std::string& plain) {
  return BlockHeader(cv::kBlockScript, static_cast<uint32_t>(plain.size())) + Scrambled(plain);
}
inline std::string AnyHeader() { return Scrambled(std::string(cv::kContainerHeaderSize, 'h')); }
inline std::string Carrier(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>("MZcarrier"[i % 9]);
  return s;
}
// header + blocks + end header holding the total size.
inline std::string Container(const std::string& blocks) {
  std::string body = AnyHeader() + blocks;
  return body + BlockHeader(cv::kBlockEnd, static_cast<uint32_t>(body.size() + 16));
}

}  // namespace cvtest
