// Copying bytes for the Windows programs.
//
// The Windows programs link against msvcrt.dll. The one Wine provides copies a block
// shorter than 16 bytes with string instructions (movsb, movsw, movsd one after the
// other), and aligns longer ones the same way: each of those costs more than a whole
// short copy done with ordinary loads and stores. The interpreter copies short texts all
// the time (a number, a variable's name, a piece of a line), so under Wine these copies
// were about a tenth of a simple loop's time. The programs therefore carry their own
// memcpy and memmove: the linker takes them before the C runtime's import library, for
// our code, the C++ library and the start-up code alike.
//
// Every path loads the bytes it needs before it stores over them, so overlapping blocks
// in either direction come out as memmove promises. This file is compiled without the
// compiler's loop-to-memcpy rewriting (CMakeLists.txt), which would call us back.
#include "crt/ByteCopy.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cv {
namespace {

using Byte = unsigned char;

template <typename T>
inline T Load(const Byte* p) {
  T v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
inline void Store(Byte* p, T v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// Sixteen bytes as one value: an SSE register where there is one, two words elsewhere.
#if defined(__SSE2__)
using Block = __m128i;
inline Block LoadBlock(const Byte* p) { return _mm_loadu_si128(reinterpret_cast<const Block*>(p)); }
inline void StoreBlock(Byte* p, Block v) { _mm_storeu_si128(reinterpret_cast<Block*>(p), v); }
#else
struct Block {
  uint64_t low, high;
};
inline Block LoadBlock(const Byte* p) { return {Load<uint64_t>(p), Load<uint64_t>(p + 8)}; }
inline void StoreBlock(Byte* p, Block v) {
  Store(p, v.low);
  Store(p + 8, v.high);
}
#endif

// n <= 16: the first and the last piece of the largest width that fits, which overlap
// in the middle when n is not a power of two.
inline void CopyShort(Byte* d, const Byte* s, size_t n) {
  if (n >= 8) {
    const uint64_t head = Load<uint64_t>(s), tail = Load<uint64_t>(s + n - 8);
    Store(d, head);
    Store(d + n - 8, tail);
  } else if (n >= 4) {
    const uint32_t head = Load<uint32_t>(s), tail = Load<uint32_t>(s + n - 4);
    Store(d, head);
    Store(d + n - 4, tail);
  } else if (n >= 2) {
    const uint16_t head = Load<uint16_t>(s), tail = Load<uint16_t>(s + n - 2);
    Store(d, head);
    Store(d + n - 2, tail);
  } else if (n == 1) {
    *d = *s;
  }
}

}  // namespace

void* MoveBytes(void* dst, const void* src, size_t n) noexcept {
  Byte* d = static_cast<Byte*>(dst);
  const Byte* s = static_cast<const Byte*>(src);
  if (n <= 16) {
    CopyShort(d, s, n);
    return dst;
  }
  if (n <= 32) {
    const Block head = LoadBlock(s), tail = LoadBlock(s + n - 16);
    StoreBlock(d, head);
    StoreBlock(d + n - 16, tail);
    return dst;
  }
  if (static_cast<uintptr_t>(d - s) >= n) {
    // The destination starts before the source or beyond its end: front to back, each
    // store lands behind every load still to come. The last block is read first, since
    // the stores may reach it, and written last.
    const Block tail = LoadBlock(s + n - 16);
    for (size_t i = 0; i + 16 < n; i += 16) StoreBlock(d + i, LoadBlock(s + i));
    StoreBlock(d + n - 16, tail);
  } else {
    // The destination starts inside the source: back to front, the same way round.
    const Block head = LoadBlock(s);
    for (size_t i = n; i > 16; i -= 16) StoreBlock(d + i - 16, LoadBlock(s + i - 16));
    StoreBlock(d, head);
  }
  return dst;
}

}  // namespace cv

#if defined(_WIN32)
extern "C" void* memmove(void* dst, const void* src, size_t n) {
  return cv::MoveBytes(dst, src, n);
}
extern "C" void* memcpy(void* dst, const void* src, size_t n) { return cv::MoveBytes(dst, src, n); }
#endif
