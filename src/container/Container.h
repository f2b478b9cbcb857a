// The script container attached to the end of a script executable.
//
// Layout: carrier | 96-byte header | blocks (16-byte header + data) | 16-byte end header.
// Numbers are unsigned 32-bit little-endian.  Block type 1 carries script text with a
// NUL after each line; the end header (type 0) holds the container's total size.  The
// header and every block are scrambled separately with DescrambleBuffer, which is its
// own inverse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cv {

inline constexpr size_t kContainerHeaderSize = 96;
inline constexpr size_t kBlockHeaderSize = 16;
inline constexpr uint64_t kFallbackContainerStart = 8192;
inline constexpr uint32_t kBlockScript = 1;
inline constexpr uint32_t kBlockEnd = 0;

// Undoes (and, being an XOR with a fixed key sequence, also does) the scrambling of n
// bytes in place.  The first byte is left as it is.
void DescrambleBuffer(uint8_t* buffer, size_t n);

enum class ContainerStatus { Ok, CannotOpen, Corrupt };

// Reads the container attached to a file and appends its script lines.  On CannotOpen or
// Corrupt, lines is left without script lines from this file.
ContainerStatus ReadScriptContainer(const std::string& path, std::vector<std::string>& lines);

// What the runtime runs for a script executable: its lines, or the one-line warning
// script "WARN Cannot open EXE file." / "WARN Exe is corrupt.".
std::vector<std::string> LoadScriptLines(const std::string& path,
                                         ContainerStatus* status = nullptr);

// Splits descrambled block data at NUL bytes into lines (a NUL at the very end gives no
// extra line; an empty block gives one empty line).
void SplitBlockLines(const uint8_t* data, size_t n, std::vector<std::string>& lines);

// Builds a container (header, one script block per entry of blocks, end header) for the
// given lines; each block holds its lines with a NUL after each.
std::vector<uint8_t> BuildContainer(const std::vector<std::vector<std::string>>& blocks);

}  // namespace cv
