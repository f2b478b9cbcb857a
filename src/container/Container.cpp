// Reading and writing the script container attached to a script executable.
//
// The reader is what the runtime runs before the first script line: it finds the container
// from the end header, skips the 96-byte header, and takes the lines of every script block
// until the end header or the end of the file.  It trusts no number in the file: a length
// never makes it read or allocate more than the file holds, and every step of the walk
// consumes at least one 16-byte header, so it ends on any input.
#include "container/Container.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "container/ContainerScan.h"
#include "container/ScriptPack.h"

namespace cv {

namespace {

// The scrambling key: it starts at the seed for each buffer and after each byte advances by
// the low step while it is at most the threshold, by the high step above it.  Writer and
// reader must share these four values.
constexpr uint8_t kScrambleSeed = 0x6B;
constexpr uint8_t kScrambleThreshold = 0xA4;
constexpr uint8_t kScrambleStepLow = 0x1D;
constexpr uint8_t kScrambleStepHigh = 0x53;

constexpr const char* kCannotOpenLine = "WARN Cannot open EXE file.";
constexpr const char* kCorruptLine = "WARN Exe is corrupt.";

uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads n bytes at offset; false when the file does not hold them all.
bool ReadAt(std::ifstream& file, uint64_t offset, uint8_t* buffer, size_t n) {
  file.clear();
  file.seekg(static_cast<std::streamoff>(offset));
  if (!file) return false;
  file.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(n));
  return static_cast<size_t>(file.gcount()) == n;
}

ContainerStatus Corrupt(ContainerScan& scan, std::string problem) {
  scan.problem = std::move(problem);
  return ContainerStatus::Corrupt;
}

}  // namespace

void DescrambleBuffer(uint8_t* buffer, size_t n) {
  uint8_t key = kScrambleSeed;
  for (size_t i = 1; i < n; ++i) {
    buffer[i] ^= key;
    key = static_cast<uint8_t>(key +
                               (key <= kScrambleThreshold ? kScrambleStepLow : kScrambleStepHigh));
  }
}

void SplitBlockLines(const uint8_t* data, size_t n, std::vector<std::string>& lines) {
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  do {
    const void* nul = n > start ? std::memchr(text + start, 0, n - start) : nullptr;
    size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : n;
    lines.emplace_back(text + start, end - start);
    start = end + 1;
  } while (start < n);
}

ContainerStatus ScanContainer(const std::string& path, ContainerScan& scan, bool keepBlocks) {
  scan = ContainerScan{};
  std::error_code ec;
  std::ifstream file;
  if (!std::filesystem::is_directory(path, ec)) file.open(path, std::ios::binary);
  if (!file.is_open()) {
    scan.problem = "cannot open the file";
    return ContainerStatus::CannotOpen;
  }
  file.seekg(0, std::ios::end);
  std::streamoff end = file.tellg();
  if (end < 0) return Corrupt(scan, "cannot find the size of the file");
  const uint64_t size = static_cast<uint64_t>(end);
  scan.fileSize = size;

  // The end header's length field starts 12 bytes before the end of the file.
  uint8_t field[4];
  if (size < 12 || !ReadAt(file, size - 12, field, sizeof field))
    return Corrupt(scan, "the file is too short to end with a container");
  scan.endLength = ReadLe32(field);
  if (scan.endLength == 0) {
    scan.start = kFallbackContainerStart;
  } else if (scan.endLength > size) {
    return Corrupt(scan, "no container: the end header's length is larger than the file");
  } else {
    scan.start = size - scan.endLength;
  }
  if (scan.start > size || size - scan.start < kContainerHeaderSize ||
      !ReadAt(file, scan.start, scan.header.data(), kContainerHeaderSize))
    return Corrupt(scan, "no container: its 96-byte header lies outside the file");
  DescrambleBuffer(scan.header.data(), kContainerHeaderSize);

  uint64_t pos = scan.start + kContainerHeaderSize;
  std::vector<uint8_t> data;
  for (;;) {
    uint8_t header[kBlockHeaderSize];
    if (size - pos < kBlockHeaderSize || !ReadAt(file, pos, header, kBlockHeaderSize)) break;
    BlockRecord block;
    block.offset = pos;
    block.type = ReadLe32(header);
    block.length = ReadLe32(header + 4);
    pos += kBlockHeaderSize;
    if (block.type == kBlockScript) {
      // A block that runs past the end of the file gives what the file still holds.
      size_t n = static_cast<size_t>(std::min<uint64_t>(block.length, size - pos));
      data.resize(n);
      if (n > 0 && !ReadAt(file, pos, data.data(), n)) {
        n = static_cast<size_t>(file.gcount() > 0 ? file.gcount() : 0);
        data.resize(n);
      }
      DescrambleBuffer(data.data(), n);
      size_t before = scan.lines.size();
      SplitBlockLines(data.data(), n, scan.lines);
      block.dataRead = n;
      block.lineCount = scan.lines.size() - before;
      pos += n;
      ++scan.scriptBlocks;
    }
    if (keepBlocks) scan.blocks.push_back(block);
    if (block.type == kBlockEnd) {
      scan.endReached = true;
      break;
    }
  }
  if (scan.scriptBlocks == 0) return Corrupt(scan, "the container holds no script block");
  return ContainerStatus::Ok;
}

ContainerStatus ReadScriptContainer(const std::string& path, std::vector<std::string>& lines) {
  ContainerScan scan;
  ContainerStatus status = ScanContainer(path, scan);
  if (status == ContainerStatus::Ok) {
    lines.insert(lines.end(), std::make_move_iterator(scan.lines.begin()),
                 std::make_move_iterator(scan.lines.end()));
  }
  return status;
}

std::vector<std::string> LoadScriptLines(const std::string& path, ContainerStatus* status) {
  std::vector<std::string> lines;
  ContainerStatus result = ReadScriptContainer(path, lines);
  if (status) *status = result;
  switch (result) {
    case ContainerStatus::Ok:
      break;
    case ContainerStatus::CannotOpen:
      lines.assign(1, kCannotOpenLine);
      break;
    case ContainerStatus::Corrupt:
      lines.assign(1, kCorruptLine);
      break;
  }
  return lines;
}

std::vector<uint8_t> BuildContainer(const std::vector<std::vector<std::string>>& blocks) {
  ContainerInfo info;
  info.blockCount = static_cast<uint32_t>(blocks.size());
  uint64_t lineCount = 0;
  for (const auto& block : blocks) lineCount += block.size();
  if (lineCount > UINT32_MAX) throw std::length_error("too many script lines for a container");
  info.lineCount = static_cast<uint32_t>(lineCount);
  return WriteContainer(blocks, info, {});
}

}  // namespace cv
