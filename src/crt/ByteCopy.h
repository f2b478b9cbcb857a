// Copying bytes: the one implementation behind memcpy and memmove in the Windows programs.
#pragma once

#include <cstddef>

namespace cv {

// Copies n bytes from src to dst; the two blocks may overlap (memmove's contract).
void* MoveBytes(void* dst, const void* src, size_t n) noexcept;

}  // namespace cv
