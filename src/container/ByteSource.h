// Where the container walk and the program-image reader take their bytes from: a file on
// disk, or a whole file in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cv {

class ByteSource {
 public:
  explicit ByteSource(uint64_t size) : size_(size) {}
  virtual ~ByteSource() = default;
  uint64_t Size() const { return size_; }
  // Reads up to n bytes at offset; the number of bytes read.
  virtual size_t ReadAt(uint64_t offset, uint8_t* buffer, size_t n) = 0;

 private:
  uint64_t size_;
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : ByteSource(size), data_(data) {}
  size_t ReadAt(uint64_t offset, uint8_t* buffer, size_t n) override {
    if (offset >= Size()) return 0;
    size_t got = static_cast<size_t>(std::min<uint64_t>(n, Size() - offset));
    if (got > 0) std::memcpy(buffer, data_ + offset, got);
    return got;
  }

 private:
  const uint8_t* data_;  // not owned
};

}  // namespace cv
