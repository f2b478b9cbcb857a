// The text of "cvpack list": the container's place and size, its header, each block header
// met by the walk, and the number of script lines.
#include "Listing.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "container/ScriptPack.h"
#include "container/ScriptText.h"

namespace cvpack {

namespace {

using std::to_string;

// Prints "0x" and eight uppercase hex digits; the 16-byte buffer holds those 10 characters and the
// NUL.
std::string Hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
  return text;
}

// Appends one block's description without a line end, since ListingText writes the block number
// before it and "\n" after it. Types are tested in this order: script text, end, line-end record,
// and anything else is reported as unknown.
void DescribeBlock(std::string& out, const cv::BlockRecord& block) {
  if (block.type == cv::kBlockScript) {
    out += "type 1 (script text), " + to_string(block.length) + " data bytes";
    // dataRead is below length when the file ends inside the block's data, so both counts are
    // shown.
    if (block.dataRead < block.length)
      out += " (only " + to_string(block.dataRead) + " in the file)";
    out += ", " + to_string(block.lineCount) + " lines";
  } else if (block.type == cv::kBlockEnd) {
    out += "type 0 (end), container size " + to_string(block.length);
  } else if (cv::IsLineEndRecord(block.type)) {
    // The run count and the line-end kind are both decoded from the type value itself, which is
    // why such a record carries no data.
    out += "type " + Hex8(block.type) +
           " (line ends: " + to_string(cv::LineEndRecordRun(block.type)) + " x " +
           cv::LineEndName(cv::LineEndRecordEnd(block.type)) + "), no data";
  } else {
    out += "type " + to_string(block.type) + " (unknown, skipped), no data";
  }
}

// When the header does not decode, one line says so and the rest of the listing still follows.
void DescribeHeader(std::string& out, const cv::ContainerScan& scan) {
  cv::ContainerInfo info;
  if (!cv::DecodeContainerInfo(scan.header, info)) {
    out += "header: not written by cvpack\n";
    return;
  }
  out += "header: cvpack format " + to_string(info.version) + ", script blocks " +
         to_string(info.blockCount) + ", lines " + to_string(info.lineCount) + ", line ends " +
         cv::LineEndStyleName(info.lineEnds);
  // Mixed line ends report the number of line-end records. A single style reports whether the last
  // line ends with it. None and NotRecorded add nothing.
  if (info.lineEnds == cv::LineEndStyle::Mixed)
    out += ", line-end records " + to_string(info.lineEndRecords);
  else if (info.lineEnds != cv::LineEndStyle::None &&
           info.lineEnds != cv::LineEndStyle::NotRecorded)
    out += info.finalLineEnd ? ", last line ended" : ", last line without a line end";
  out += "\n";
}

}  // namespace

std::string ListingText(const std::string& file, const cv::ContainerScan& scan) {
  // An end header whose length field is 0 is flagged on this first line.
  std::string out = file + ": container at offset " + to_string(scan.start) + ", " +
                    to_string(scan.region.end - scan.start) + " bytes" +
                    (scan.endLength == 0 ? " (end header length 0)" : "") + "\n";
  if (scan.region.hasCertificateTable)
    out += "signed: certificate table at offset " + to_string(scan.region.certificateOffset) +
           ", " + to_string(scan.region.certificateSize) + " bytes\n";
  DescribeHeader(out, scan);
  for (size_t i = 0; i < scan.blocks.size(); ++i) {
    out += "block " + to_string(i) + " at offset " + to_string(scan.blocks[i].offset) + ": ";
    DescribeBlock(out, scan.blocks[i]);
    out += "\n";
  }
  // endReached is false when the walk ran out of file before an end block; the blocks met so far
  // are still listed.
  if (!scan.endReached) out += "the blocks run to the end of the file without an end header\n";
  out += to_string(scan.lines.size()) + " script lines\n";
  return out;
}

}  // namespace cvpack
