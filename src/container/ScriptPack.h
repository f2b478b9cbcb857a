// The container as cvpack writes it, and how a script's exact text comes back out of it.
//
// The runtime needs only the lines.  To give back the very bytes a script was built from,
// cvpack also records the line ends, in places the runtime passes over:
//
// - The 96-byte header (descrambled; numbers little-endian):
//     0   8  magic "CVNSCRPT"
//     8   4  format version (1)
//     12  4  number of script blocks
//     16  4  number of script lines in all blocks
//     20  1  line-end style: 0 not recorded, 1 none (one line without a line end),
//            2 LF, 3 CR LF, 4 CR, 5 mixed
//     21  1  1 when the last line has a line end (styles LF, CR LF and CR)
//     22  2  zero
//     24  4  number of line-end records (style mixed)
//     28 68  zero
//   A script whose lines all end the same way (the last one perhaps without a line end) is
//   fully described by the style and the flag; nothing else is written.
//
// - Line-end records, for a script that mixes line ends: block headers after the script
//   blocks whose type carries one run of equal line ends, tag 10 in the top two bits, the
//   line end (LineEnd) in bits 28-29 and the run's length in lines in bits 0-27; their
//   length and reserved fields are 0.  Their type is never 0 or 1 and no data follows
//   them, so the runtime skips them like any header of a type it does not know.  The runs
//   cover every line in order, the last line's LineEnd::None included.
//
// A line cannot contain NUL (NUL ends a line in a script block), so a script with a NUL
// byte has no container.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "container/Container.h"
#include "container/ContainerScan.h"
#include "container/ScriptText.h"

namespace cv {

inline constexpr char kContainerMagic[8] = {'C', 'V', 'N', 'S', 'C', 'R', 'P', 'T'};
inline constexpr uint32_t kContainerVersion = 1;

enum class LineEndStyle : uint8_t {
  NotRecorded = 0,
  None = 1,
  Lf = 2,
  CrLf = 3,
  Cr = 4,
  Mixed = 5
};

// The fields of the 96-byte header.
struct ContainerInfo {
  uint32_t version = kContainerVersion;
  uint32_t blockCount = 0;
  uint32_t lineCount = 0;
  LineEndStyle lineEnds = LineEndStyle::NotRecorded;
  bool finalLineEnd = false;
  uint32_t lineEndRecords = 0;
};

inline constexpr uint32_t kLineEndRecordTag = 0x80000000u;
inline constexpr uint32_t kLineEndRecordTagMask = 0xC0000000u;
inline constexpr uint32_t kLineEndRunMax = 0x0FFFFFFFu;

inline bool IsLineEndRecord(uint32_t type) {
  return (type & kLineEndRecordTagMask) == kLineEndRecordTag;
}
inline LineEnd LineEndRecordEnd(uint32_t type) { return static_cast<LineEnd>((type >> 28) & 3u); }
inline uint32_t LineEndRecordRun(uint32_t type) { return type & kLineEndRunMax; }

// The header in its descrambled form, and back.  DecodeContainerInfo is false for a header
// without the magic (a container cvpack did not write).
std::array<uint8_t, kContainerHeaderSize> EncodeContainerInfo(const ContainerInfo& info);
bool DecodeContainerInfo(const std::array<uint8_t, kContainerHeaderSize>& header,
                         ContainerInfo& info);

// Header, one script block per entry of blocks, a bare block header for each entry of
// extraTypes, end header.  Throws std::invalid_argument for a line with a NUL and
// std::length_error when the container would not fit the 32-bit sizes.
std::vector<uint8_t> WriteContainer(const std::vector<std::vector<std::string>>& blocks,
                                    const ContainerInfo& info,
                                    const std::vector<uint32_t>& extraTypes);

// The container for a script: its lines in one script block and its line ends.  False with
// a message in error when the script cannot be held (a NUL byte, or more lines or text than
// a reader takes: kMaxScriptLines, kMaxScriptBytes).
bool BuildScriptContainer(const ScriptText& script, std::vector<uint8_t>& container,
                          std::string& error);

// The script back from a container walked with its blocks kept.  A container without
// recorded line ends gives every line a CR LF and sets *recorded to false.  False with a
// message in error when the recorded line ends do not match the lines.
bool RestoreScriptText(const ContainerScan& scan, ScriptText& script, std::string& error,
                       bool* recorded = nullptr);

// "LF", "CR LF", "CR", "none", "mixed" or "not recorded".
const char* LineEndStyleName(LineEndStyle style);

}  // namespace cv
