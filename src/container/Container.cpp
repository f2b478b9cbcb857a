// Reading and writing the script container attached to a script executable.
//
// The reader is what the runtime runs before the first script line: it finds the container
// from the end header, skips the 96-byte header, and takes the lines of every script block
// until the end header or the end of the file.  It trusts no number in the file: a length
// never makes it read or allocate more than the file holds, and every step of the walk
// consumes at least one 16-byte header, so it ends on any input.  What the blocks may expand
// to is bounded (kMaxScriptLines, kMaxScriptBytes), and running out of memory while reading
// makes the container corrupt rather than ending the program.
#include "container/Container.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "container/ByteSource.h"
#include "container/ContainerScan.h"
#include "container/PeImage.h"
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

uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Read through C stdio rather than a file stream: the runtime then carries none of the
// stream and locale machinery.  Offsets are 64-bit on every build.
class FileSource final : public ByteSource {
 public:
  FileSource(std::FILE* file, uint64_t size) : ByteSource(size), file_(file) {}
  size_t ReadAt(uint64_t offset, uint8_t* buffer, size_t n) override {
    if (!SeekTo(file_, offset)) return 0;
    return std::fread(buffer, 1, n, file_);
  }

  static bool SeekTo(std::FILE* file, uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
  }

  // The size of the file, or -1.
  static int64_t SizeOf(std::FILE* file) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
    return _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    return ftello(file);
#endif
  }

 private:
  std::FILE* file_;  // not owned
};

// Closes the file it holds when it goes out of scope.
struct FileCloser {
  std::FILE* file;
  ~FileCloser() {
    if (file) std::fclose(file);
  }
};

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

ContainerStatus Corrupt(ContainerScan& scan, const char* problem) {
  scan.problem = problem;
  return ContainerStatus::Corrupt;
}

// The walk itself.  Every step consumes at least one 16-byte header, so it ends on any input.
ContainerStatus Walk(ByteSource& source, ContainerScan& scan, bool keepBlocks) {
  scan.fileSize = source.Size();
  // A signed program's container ends where its certificate table begins; the walk reads
  // nothing at or past that point.
  if (const char* problem = LocateContainerEnd(source, scan.region)) return Corrupt(scan, problem);
  const uint64_t size = scan.region.end;

  // The end header's length field starts 12 bytes before the end of the region.
  uint8_t field[4];
  if (size < 12 || source.ReadAt(size - 12, field, sizeof field) != sizeof field)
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
      source.ReadAt(scan.start, scan.header.data(), kContainerHeaderSize) != kContainerHeaderSize)
    return Corrupt(scan, "no container: its 96-byte header lies outside the file");
  DescrambleBuffer(scan.header.data(), kContainerHeaderSize);

  uint64_t pos = scan.start + kContainerHeaderSize;
  uint64_t textBytes = 0;
  std::vector<uint8_t> data;
  for (;;) {
    uint8_t header[kBlockHeaderSize];
    if (size - pos < kBlockHeaderSize ||
        source.ReadAt(pos, header, kBlockHeaderSize) != kBlockHeaderSize)
      break;
    BlockRecord block;
    block.offset = pos;
    block.type = ReadLe32(header);
    block.length = ReadLe32(header + 4);
    pos += kBlockHeaderSize;
    if (block.type == kBlockScript) {
      // A block that runs past the end of the file gives what the file still holds.
      size_t n = static_cast<size_t>(std::min<uint64_t>(block.length, size - pos));
      if (n > kMaxScriptBytes - textBytes)
        return Corrupt(scan, "its script blocks hold more than 64 MiB of text");
      data.resize(n);
      n = source.ReadAt(pos, data.data(), n);
      DescrambleBuffer(data.data(), n);
      textBytes += n;
      block.lineCount = BlockLineCount(data.data(), n);
      if (block.lineCount > kMaxScriptLines - scan.lines.size())
        return Corrupt(scan, "its script blocks hold more than 1048576 lines");
      SplitBlockLines(data.data(), n, scan.lines);
      block.dataRead = n;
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

// The walk, with running out of memory (or past a vector's largest size) turned into a
// corrupt container: what the file asks for is then more than this process can hold.
ContainerStatus GuardedWalk(ByteSource& source, ContainerScan& scan, bool keepBlocks) {
  ContainerStatus status;
  try {
    status = Walk(source, scan, keepBlocks);
  } catch (const std::exception&) {
    status = Corrupt(scan, "it does not fit in memory");
  }
  if (status != ContainerStatus::Ok) {
    std::vector<std::string>().swap(scan.lines);
    std::vector<BlockRecord>().swap(scan.blocks);
  }
  return status;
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

size_t BlockLineCount(const uint8_t* data, size_t n) {
  size_t nuls = static_cast<size_t>(std::count(data, data + n, uint8_t{0}));
  return nuls + (n == 0 || data[n - 1] != 0 ? 1 : 0);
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
  FileCloser file{IsDirectory(path) ? nullptr : std::fopen(path.c_str(), "rb")};
  if (!file.file) {
    scan.problem = "cannot open the file";
    return ContainerStatus::CannotOpen;
  }
  int64_t end = FileSource::SizeOf(file.file);
  if (end < 0) return Corrupt(scan, "cannot find the size of the file");
  FileSource source(file.file, static_cast<uint64_t>(end));
  return GuardedWalk(source, scan, keepBlocks);
}

ContainerStatus ScanContainerBytes(const uint8_t* file, size_t size, ContainerScan& scan,
                                   bool keepBlocks) {
  scan = ContainerScan{};
  MemorySource source(file, size);
  return GuardedWalk(source, scan, keepBlocks);
}

ContainerStatus ReadScriptContainer(const std::string& path, std::vector<std::string>& lines) {
  ContainerScan scan;
  ContainerStatus status = ScanContainer(path, scan);
  if (status != ContainerStatus::Ok) return status;
  try {
    if (lines.empty()) {
      lines = std::move(scan.lines);
    } else {
      lines.insert(lines.end(), std::make_move_iterator(scan.lines.begin()),
                   std::make_move_iterator(scan.lines.end()));
    }
  } catch (const std::exception&) {
    return ContainerStatus::Corrupt;  // the insertion allocates before it moves: lines is as it was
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
