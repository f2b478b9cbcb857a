// Byte copies: every length up to a few blocks, every offset within a block, and blocks
// that overlap in either direction, against a byte-by-byte copy.  In the Windows build
// memcpy and memmove are these copies, so the test covers them there as well.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "crt/ByteCopy.h"

namespace {

using Copy = void* (*)(void*, const void*, size_t);

// Called through a pointer, so the compiler cannot replace the call by code of its own.
Copy volatile moveBytes = &cv::MoveBytes;
Copy volatile memmoveFunction = &std::memmove;
Copy volatile memcpyFunction = &std::memcpy;

std::vector<unsigned char> Pattern(size_t n) {
  std::vector<unsigned char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + 1);
  return v;
}

// The buffer after moving n bytes from `from` to `to` within it, done byte by byte.
std::vector<unsigned char> Expected(std::vector<unsigned char> v, size_t to, size_t from,
                                    size_t n) {
  std::vector<unsigned char> source(v.begin() + static_cast<ptrdiff_t>(from),
                                    v.begin() + static_cast<ptrdiff_t>(from + n));
  for (size_t i = 0; i < n; ++i) v[to + i] = source[i];
  return v;
}

TEST(ByteCopy, EveryLengthAndOverlapAgreesWithAByteByByteCopy) {
  constexpr size_t kSize = 300;
  for (Copy copy : {moveBytes, memmoveFunction}) {
    for (size_t n = 0; n <= 200; ++n) {
      for (size_t from = 0; from < 20; ++from) {
        for (size_t to = 0; to + n <= kSize && to < 60; ++to) {
          if (from + n > kSize) continue;
          std::vector<unsigned char> buffer = Pattern(kSize);
          const std::vector<unsigned char> expected = Expected(buffer, to, from, n);
          void* result = copy(buffer.data() + to, buffer.data() + from, n);
          ASSERT_EQ(result, buffer.data() + to);
          ASSERT_EQ(buffer, expected) << "n " << n << " from " << from << " to " << to;
        }
      }
    }
  }
}

TEST(ByteCopy, SeparateBlocksOfAllSizesUpToAPage) {
  std::vector<unsigned char> source = Pattern(4096 + 64);
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 1000u, 4095u, 4096u}) {
    for (size_t offset : {0u, 1u, 7u, 8u, 13u}) {
      for (Copy copy : {moveBytes, memcpyFunction}) {
        std::vector<unsigned char> target(4096 + 64, 0xEE);
        copy(target.data() + offset, source.data() + 3, n);
        for (size_t i = 0; i < target.size(); ++i) {
          const unsigned char want = i >= offset && i < offset + n ? source[3 + i - offset] : 0xEE;
          ASSERT_EQ(target[i], want) << "n " << n << " offset " << offset << " at " << i;
        }
      }
    }
  }
}

}  // namespace
