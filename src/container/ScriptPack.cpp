// Writing containers with their header and line-end records, and restoring a script's
// exact text from one.
#include "container/ScriptPack.h"

#include <cstring>
#include <stdexcept>

namespace cv {

namespace {

// Writes value as four little-endian bytes, the byte order of every number in the container.
void PutLe32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t GetLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The reserved bytes 8 to 15 stay zero; the reader's EndHeaderAt accepts an end header only when
// they are.
void AppendBlockHeader(std::vector<uint8_t>& out, uint32_t type, uint32_t length) {
  uint8_t header[kBlockHeaderSize] = {};
  PutLe32(header, type);
  PutLe32(header + 4, length);
  out.insert(out.end(), header, header + kBlockHeaderSize);
}

// The reader splits block data at NUL bytes, so a line holding one would come back as two lines.
bool HasNul(const std::string& line) { return line.find('\0') != std::string::npos; }

// Maps a per-line end to the header's style; LineEnd::None becomes LineEndStyle::None.
LineEndStyle StyleOf(LineEnd end) {
  switch (end) {
    case LineEnd::Lf:
      return LineEndStyle::Lf;
    case LineEnd::CrLf:
      return LineEndStyle::CrLf;
    case LineEnd::Cr:
      return LineEndStyle::Cr;
    case LineEnd::None:
      break;
  }
  return LineEndStyle::None;
}

// Any style without a single line end (NotRecorded, None, Mixed or an unknown byte from a header)
// gives LineEnd::None.
LineEnd EndOf(LineEndStyle style) {
  switch (style) {
    case LineEndStyle::Lf:
      return LineEnd::Lf;
    case LineEndStyle::CrLf:
      return LineEnd::CrLf;
    case LineEndStyle::Cr:
      return LineEnd::Cr;
    default:
      break;
  }
  return LineEnd::None;
}

// The line ends as runs of equal ends, each run at most kLineEndRunMax lines long.
std::vector<uint32_t> LineEndRecords(const std::vector<LineEnd>& ends) {
  // Each record packs the tag, the line end shifted to bit 28 and the run length in the low bits.
  // For example ends Lf, Lf, CrLf, None give three records: (Lf, 2), (CrLf, 1), (None, 1), given a
  // run limit of at least 2.
  std::vector<uint32_t> records;
  size_t i = 0;
  while (i < ends.size()) {
    size_t j = i + 1;
    while (j < ends.size() && ends[j] == ends[i] && j - i < kLineEndRunMax) ++j;
    records.push_back(kLineEndRecordTag | static_cast<uint32_t>(ends[i]) << 28 |
                      static_cast<uint32_t>(j - i));
    i = j;
  }
  return records;
}

// Returns false so that callers can set the message and fail in one return statement.
bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// Line ends from the runs of the line-end records, which must cover exactly n lines.
bool ExpandLineEndRecords(const ContainerScan& scan, const ContainerInfo& info, size_t n,
                          std::vector<LineEnd>& ends, std::string& error) {
  // Reads the records from scan.blocks, so the scan must have been taken with keepBlocks; without
  // it no record is found and any nonzero count in the header fails.
  ends.clear();
  uint32_t records = 0;
  for (const BlockRecord& block : scan.blocks) {
    if (!IsLineEndRecord(block.type)) continue;
    ++records;
    uint32_t run = LineEndRecordRun(block.type);
    // ends.size() never exceeds n here, so n - ends.size() cannot wrap; a run of zero or one past
    // the remaining lines is refused before it is inserted.
    if (run == 0 || run > n - ends.size())
      return Fail(error, "its line-end records do not match its lines");
    ends.insert(ends.end(), run, LineEndRecordEnd(block.type));
  }
  // Both checks are needed: the record count catches records lost or added, the coverage check
  // catches runs that stop short of n.
  if (records != info.lineEndRecords)
    return Fail(error, "its header counts " + std::to_string(info.lineEndRecords) +
                           " line-end records, the container holds " + std::to_string(records));
  if (ends.size() != n) return Fail(error, "its line-end records do not cover all its lines");
  return true;
}

}  // namespace

// Header bytes not written here stay zero.
std::array<uint8_t, kContainerHeaderSize> EncodeContainerInfo(const ContainerInfo& info) {
  std::array<uint8_t, kContainerHeaderSize> header{};
  std::memcpy(header.data(), kContainerMagic, sizeof kContainerMagic);
  PutLe32(&header[8], info.version);
  PutLe32(&header[12], info.blockCount);
  PutLe32(&header[16], info.lineCount);
  header[20] = static_cast<uint8_t>(info.lineEnds);
  header[21] = info.finalLineEnd ? 1 : 0;
  PutLe32(&header[24], info.lineEndRecords);
  return header;
}

// Only a wrong magic is refused; the style byte is cast as it stands, so callers must handle
// values outside the enum.
bool DecodeContainerInfo(const std::array<uint8_t, kContainerHeaderSize>& header,
                         ContainerInfo& info) {
  if (std::memcmp(header.data(), kContainerMagic, sizeof kContainerMagic) != 0) return false;
  info.version = GetLe32(&header[8]);
  info.blockCount = GetLe32(&header[12]);
  info.lineCount = GetLe32(&header[16]);
  info.lineEnds = static_cast<LineEndStyle>(header[20]);
  info.finalLineEnd = header[21] != 0;
  info.lineEndRecords = GetLe32(&header[24]);
  return true;
}

std::vector<uint8_t> WriteContainer(const std::vector<std::vector<std::string>>& blocks,
                                    const ContainerInfo& info,
                                    const std::vector<uint32_t>& extraTypes) {
  // The header, the end header and one zero-length header per extra type; each script block then
  // adds its header and data. For one block holding "ab" and "c": 96 + 16 + 16 + 5 = 133, the
  // length the end header carries.
  uint64_t total = kContainerHeaderSize + kBlockHeaderSize * (1 + extraTypes.size());
  std::vector<uint32_t> lengths;
  for (const auto& block : blocks) {
    uint64_t length = 0;
    for (const auto& line : block) {
      if (HasNul(line)) throw std::invalid_argument("a script line contains a NUL byte");
      length += line.size() + 1;
    }
    if (length > UINT32_MAX) throw std::length_error("a script block is larger than 4 GiB");
    lengths.push_back(static_cast<uint32_t>(length));
    total += kBlockHeaderSize + length;
  }
  if (total > UINT32_MAX) throw std::length_error("the container is larger than 4 GiB");

  std::vector<uint8_t> out;
  // The 4 GiB check above keeps this cast from losing bits.
  out.reserve(static_cast<size_t>(total));
  auto header = EncodeContainerInfo(info);
  // DescrambleBuffer is its own inverse, so it also scrambles; the header and each block's data
  // are scrambled separately, with the key restarting at the seed, as the reader undoes them.
  DescrambleBuffer(header.data(), header.size());
  out.insert(out.end(), header.begin(), header.end());
  for (size_t b = 0; b < blocks.size(); ++b) {
    AppendBlockHeader(out, kBlockScript, lengths[b]);
    size_t dataStart = out.size();
    for (const auto& line : blocks[b]) {
      out.insert(out.end(), line.begin(), line.end());
      out.push_back(0);
    }
    DescrambleBuffer(out.data() + dataStart, out.size() - dataStart);
  }
  // Extra types go after the script blocks with no data: the walk skips only the 16-byte header of
  // a block that is not a script block.
  for (uint32_t type : extraTypes) AppendBlockHeader(out, type, 0);
  // The reader finds the container's start as the region end minus this length.
  AppendBlockHeader(out, kBlockEnd, static_cast<uint32_t>(total));
  return out;
}

bool BuildScriptContainer(const ScriptText& script, std::vector<uint8_t>& container,
                          std::string& error) {
  const size_t n = script.lines.size();
  if (n == 0) return Fail(error, "the script has no lines");
  if (script.ends.size() != n) return Fail(error, "the script's line ends do not match its lines");
  for (size_t i = 0; i < n; ++i) {
    if (HasNul(script.lines[i]))
      return Fail(error, "line " + std::to_string(i + 1) +
                             " contains a NUL byte, which a script line cannot hold");
    // Only the last line may lack a line end.
    if (i + 1 < n && script.ends[i] == LineEnd::None)
      return Fail(error, "line " + std::to_string(i + 1) + " has no line end");
  }
  // What the reader refuses is not written: such an executable would only say it is corrupt.
  if (n > kMaxScriptLines)
    return Fail(error, "the script has " + std::to_string(n) +
                           " lines; a container holds at most " + std::to_string(kMaxScriptLines));
  uint64_t bytes = 0;
  for (const std::string& line : script.lines) bytes += line.size() + 1;
  if (bytes > kMaxScriptBytes)
    return Fail(error, "the script's lines take " + std::to_string(bytes) +
                           " bytes; a container holds at most " + std::to_string(kMaxScriptBytes));

  ContainerInfo info;
  info.blockCount = 1;
  info.lineCount = static_cast<uint32_t>(n);
  info.finalLineEnd = script.ends[n - 1] != LineEnd::None;
  // Lines without an end are left out, so a uniform script whose last line has no end keeps a
  // single style with finalLineEnd false.
  LineEnd common = LineEnd::None;
  bool mixed = false;
  for (LineEnd end : script.ends) {
    if (end == LineEnd::None) continue;
    if (common == LineEnd::None) common = end;
    if (end != common) mixed = true;
  }
  std::vector<uint32_t> records;
  if (mixed) {
    // Only mixed ends need records; otherwise the style byte and finalLineEnd restore every end.
    records = LineEndRecords(script.ends);
    info.lineEnds = LineEndStyle::Mixed;
    info.lineEndRecords = static_cast<uint32_t>(records.size());
  } else {
    info.lineEnds = StyleOf(common);
  }
  try {
    container = WriteContainer({script.lines}, info, records);
  } catch (const std::length_error& e) {
    return Fail(error, e.what());
  }
  return true;
}

bool RestoreScriptText(const ContainerScan& scan, ScriptText& script, std::string& error,
                       bool* recorded) {
  const size_t n = scan.lines.size();
  script.lines = scan.lines;
  // A container without a header that decodes, or with NotRecorded, restores as CR LF after every
  // line and still succeeds, with recorded left false.
  script.ends.assign(n, LineEnd::CrLf);
  if (recorded) *recorded = false;
  ContainerInfo info;
  if (!DecodeContainerInfo(scan.header, info) || info.lineEnds == LineEndStyle::NotRecorded)
    return true;
  if (info.version != kContainerVersion)
    return Fail(error, "its header has format version " + std::to_string(info.version) +
                           ", this cvpack reads version " + std::to_string(kContainerVersion));
  if (info.lineCount != n)
    return Fail(error, "its header counts " + std::to_string(info.lineCount) +
                           " lines, its script blocks hold " + std::to_string(n));
  switch (info.lineEnds) {
    case LineEndStyle::None:
      // The writer gives style None only to a one-line script whose line has no end.
      if (n != 1 || info.finalLineEnd) return Fail(error, "its line-end style does not fit");
      script.ends[0] = LineEnd::None;
      break;
    case LineEndStyle::Lf:
    case LineEndStyle::CrLf:
    case LineEndStyle::Cr:
      script.ends.assign(n, EndOf(info.lineEnds));
      // finalLineEnd false leaves the last line bare, as BuildScriptContainer recorded it.
      if (!info.finalLineEnd) script.ends[n - 1] = LineEnd::None;
      break;
    case LineEndStyle::Mixed:
      if (!ExpandLineEndRecords(scan, info, n, script.ends, error)) return false;
      // Records may end the last line with None, but no earlier line, matching what
      // BuildScriptContainer accepts.
      for (size_t i = 0; i + 1 < n; ++i) {
        if (script.ends[i] == LineEnd::None)
          return Fail(error, "its line-end records leave a line without a line end");
      }
      break;
    default:
      return Fail(error, "its header names an unknown line-end style");
  }
  if (recorded) *recorded = true;
  return true;
}

const char* LineEndStyleName(LineEndStyle style) {
  switch (style) {
    case LineEndStyle::NotRecorded:
      return "not recorded";
    case LineEndStyle::None:
      return "none";
    case LineEndStyle::Lf:
      return "LF";
    case LineEndStyle::CrLf:
      return "CR LF";
    case LineEndStyle::Cr:
      return "CR";
    case LineEndStyle::Mixed:
      return "mixed";
  }
  // Reached for a style byte outside the enum, since DecodeContainerInfo casts it unchecked.
  return "unknown";
}

}  // namespace cv
