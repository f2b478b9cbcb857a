// The text of "cvpack list": the container's place and size, its header, each block header
// met by the walk, and the number of script lines.
#include "Listing.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "container/ScriptPack.h"
#include "container/ScriptText.h"

namespace cvpack {

namespace {

// Appends printf-formatted text.
[[gnu::format(printf, 2, 3)]] void Append(std::string& out, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n > 0) out.append(text, static_cast<size_t>(n) < sizeof text ? n : sizeof text - 1);
}

void DescribeBlock(std::string& out, const cv::BlockRecord& block) {
  if (block.type == cv::kBlockScript) {
    Append(out, "type 1 (script text), %" PRIu32 " data bytes", block.length);
    if (block.dataRead < block.length) Append(out, " (only %" PRIu64 " in the file)", block.dataRead);
    Append(out, ", %zu lines", block.lineCount);
  } else if (block.type == cv::kBlockEnd) {
    Append(out, "type 0 (end), container size %" PRIu32, block.length);
  } else if (cv::IsLineEndRecord(block.type)) {
    Append(out, "type 0x%08" PRIX32 " (line ends: %" PRIu32 " x %s), no data", block.type,
           cv::LineEndRecordRun(block.type), cv::LineEndName(cv::LineEndRecordEnd(block.type)));
  } else {
    Append(out, "type %" PRIu32 " (unknown, skipped), no data", block.type);
  }
}

void DescribeHeader(std::string& out, const cv::ContainerScan& scan) {
  cv::ContainerInfo info;
  if (!cv::DecodeContainerInfo(scan.header, info)) {
    out += "header: not written by cvpack\n";
    return;
  }
  Append(out,
         "header: cvpack format %" PRIu32 ", script blocks %" PRIu32 ", lines %" PRIu32
         ", line ends %s",
         info.version, info.blockCount, info.lineCount, cv::LineEndStyleName(info.lineEnds));
  if (info.lineEnds == cv::LineEndStyle::Mixed)
    Append(out, ", line-end records %" PRIu32, info.lineEndRecords);
  else if (info.lineEnds != cv::LineEndStyle::None &&
           info.lineEnds != cv::LineEndStyle::NotRecorded)
    out += info.finalLineEnd ? ", last line ended" : ", last line without a line end";
  out += "\n";
}

}  // namespace

std::string ListingText(const std::string& file, const cv::ContainerScan& scan) {
  std::string out = file;
  Append(out, ": container at offset %" PRIu64 ", %" PRIu64 " bytes%s\n", scan.start,
         scan.fileSize - scan.start, scan.endLength == 0 ? " (end header length 0)" : "");
  DescribeHeader(out, scan);
  for (size_t i = 0; i < scan.blocks.size(); ++i) {
    Append(out, "block %zu at offset %" PRIu64 ": ", i, scan.blocks[i].offset);
    DescribeBlock(out, scan.blocks[i]);
    out += "\n";
  }
  if (!scan.endReached) out += "the blocks run to the end of the file without an end header\n";
  Append(out, "%zu script lines\n", scan.lines.size());
  return out;
}

}  // namespace cvpack
