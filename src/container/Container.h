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

// What the script blocks of one container may expand to; a container that holds more is
// corrupt.  The data of a block is bounded by the file, but every line costs a string
// object (24 to 32 bytes) whatever its length, so a block of NUL bytes becomes some thirty
// times its size in memory: tens of megabytes of NULs would take the 32-bit runtime's whole
// address space.  No script that a person or a generator writes comes near a million
// lines or 64 MiB of text; at those limits the lines take at most about 100 MiB, which the
// 32-bit runtime holds beside the block being read.
inline constexpr size_t kMaxScriptLines = size_t{1} << 20;
inline constexpr uint64_t kMaxScriptBytes = uint64_t{64} << 20;

// The one-line scripts run in place of a script executable that cannot be opened or holds
// no readable script.
inline constexpr const char* kCannotOpenLine = "WARN Cannot open EXE file.";
inline constexpr const char* kCorruptLine = "WARN Exe is corrupt.";

// Undoes (and, being an XOR with a fixed key sequence, also does) the scrambling of n
// bytes in place.  The first byte is left as it is.
void DescrambleBuffer(uint8_t* buffer, size_t n);

enum class ContainerStatus { Ok, CannotOpen, Corrupt };

// Reads the container attached to a file and appends its script lines.  On CannotOpen or
// Corrupt, lines is left without script lines from this file.  A container whose scripts
// pass kMaxScriptLines or kMaxScriptBytes, or that cannot be held in memory, is Corrupt.
ContainerStatus ReadScriptContainer(const std::string& path, std::vector<std::string>& lines);

// What the runtime runs for a script executable: its lines, or the one-line warning
// script kCannotOpenLine / kCorruptLine.
std::vector<std::string> LoadScriptLines(const std::string& path,
                                         ContainerStatus* status = nullptr);

// The number of lines that n bytes of block data split into.
size_t BlockLineCount(const uint8_t* data, size_t n);

// Splits descrambled block data at NUL bytes into lines (a NUL at the very end gives no
// extra line; an empty block gives one empty line).
void SplitBlockLines(const uint8_t* data, size_t n, std::vector<std::string>& lines);

// Builds a container (header, one script block per entry of blocks, end header) for the
// given lines; each block holds its lines with a NUL after each.
std::vector<uint8_t> BuildContainer(const std::vector<std::vector<std::string>>& blocks);

}  // namespace cv
