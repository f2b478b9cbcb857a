// The walk over a container attached to a file: what the runtime does to load its script,
// with the details that cvpack shows (where the container starts, each block header met).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "container/Container.h"
#include "container/PeImage.h"

namespace cv {

// One block header met by the walk, the end header included.
struct BlockRecord {
  uint64_t offset = 0;  // of the 16-byte header, from the start of the file
  uint32_t type = 0;
  uint32_t length = 0;    // the length field as written
  uint64_t dataRead = 0;  // script blocks: the data bytes the file still held
  size_t lineCount = 0;   // script blocks: the lines the block gave
};

struct ContainerScan {
  uint64_t fileSize = 0;
  ContainerRegion region;  // where the container must end (before a certificate table)
  uint32_t endLength = 0;  // the end header's length field
  uint64_t start = 0;      // offset of the 96-byte header
  std::array<uint8_t, kContainerHeaderSize> header{};  // descrambled
  bool endReached = false;  // the walk stopped at a type 0 header (not at the end of the file)
  size_t scriptBlocks = 0;
  std::vector<std::string> lines;   // the script lines of every script block, in file order
  std::vector<BlockRecord> blocks;  // filled only when asked for
  const char* problem = "";         // why the status is not Ok
};

// Walks the container attached to the file at path.  Ok when at least one script block was
// found.  With keepBlocks every block header met is recorded in scan.blocks.  Never throws:
// running out of memory makes the container Corrupt.
ContainerStatus ScanContainer(const std::string& path, ContainerScan& scan,
                              bool keepBlocks = false);

// The same walk over the bytes of a whole file held in memory.
ContainerStatus ScanContainerBytes(const uint8_t* file, size_t size, ContainerScan& scan,
                                   bool keepBlocks = false);

}  // namespace cv
