// The commands: packing a script behind a runtime or any carrier, listing a container,
// and extracting a script's text byte for byte.
#include "Commands.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

#include "Errors.h"
#include "Files.h"
#include "container/ContainerScan.h"
#include "container/ScriptPack.h"
#include "container/ScriptText.h"

namespace fs = std::filesystem;

namespace cvpack {

namespace {

struct PackedScript {
  std::vector<uint8_t> container;
  size_t lineCount = 0;
};

PackedScript PackScript(const std::string& path) {
  std::string text = ReadWholeFile(path, "script");
  cv::ScriptText script = cv::ParseScriptText(text);
  PackedScript packed;
  std::string error;
  if (!cv::BuildScriptContainer(script, packed.container, error))
    Fail("cannot pack script " + Show(path) + ": " + error);
  packed.lineCount = script.lines.size();
  return packed;
}

bool HasExeExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".EXE";
}

// Writes carrier + container to output and says what was written.
void WritePacked(const std::string& output, const fs::path& carrierPath, const std::string& carrier,
                 const PackedScript& packed) {
  if (!HasExeExtension(output))
    Warn("the runtime reads a script only from a file whose name ends in .EXE; " + Show(output) +
         " does not");
  std::error_code ec;
  fs::perms perms = fs::status(carrierPath, ec).permissions();
  std::string_view container(reinterpret_cast<const char*>(packed.container.data()),
                             packed.container.size());
  WriteFileAtomically(output, {carrier, container},
                      ec ? std::nullopt : std::optional<fs::perms>(perms));
  std::printf("%s: %zu bytes of %s, then a container of %zu bytes with %zu script lines\n",
              output.c_str(), carrier.size(), carrierPath.string().c_str(), packed.container.size(),
              packed.lineCount);
}

// Walks the container of file with its blocks; fails when there is none to read.
cv::ContainerScan ScanOrFail(const std::string& file) {
  cv::ContainerScan scan;
  switch (cv::ScanContainer(file, scan, true)) {
    case cv::ContainerStatus::Ok:
      break;
    case cv::ContainerStatus::CannotOpen: {
      std::error_code ec;
      if (!fs::exists(file, ec)) Fail("cannot open " + Show(file) + ": no such file");
      Fail("cannot open " + Show(file));
    }
    case cv::ContainerStatus::Corrupt:
      Fail(Show(file) + " holds no readable script container: " + scan.problem);
  }
  return scan;
}

std::string DescribeBlock(const cv::BlockRecord& block) {
  char text[200];
  if (block.type == cv::kBlockScript) {
    std::snprintf(text, sizeof text, "type 1 (script text), %" PRIu32 " data bytes", block.length);
    std::string line = text;
    if (block.dataRead < block.length) {
      std::snprintf(text, sizeof text, " (only %" PRIu64 " in the file)", block.dataRead);
      line += text;
    }
    std::snprintf(text, sizeof text, ", %zu lines", block.lineCount);
    return line + text;
  }
  if (block.type == cv::kBlockEnd) {
    std::snprintf(text, sizeof text, "type 0 (end), container size %" PRIu32, block.length);
    return text;
  }
  if (cv::IsLineEndRecord(block.type)) {
    std::snprintf(text, sizeof text, "type 0x%08" PRIX32 " (line ends: %" PRIu32 " x %s), no data",
                  block.type, cv::LineEndRecordRun(block.type),
                  cv::LineEndName(cv::LineEndRecordEnd(block.type)));
    return text;
  }
  std::snprintf(text, sizeof text, "type %" PRIu32 " (unknown, skipped), no data", block.type);
  return text;
}

void PrintHeader(const cv::ContainerScan& scan) {
  cv::ContainerInfo info;
  if (!cv::DecodeContainerInfo(scan.header, info)) {
    std::printf("header: not written by cvpack\n");
    return;
  }
  std::printf("header: cvpack format %" PRIu32 ", script blocks %" PRIu32 ", lines %" PRIu32
              ", line ends %s",
              info.version, info.blockCount, info.lineCount, cv::LineEndStyleName(info.lineEnds));
  if (info.lineEnds == cv::LineEndStyle::Mixed)
    std::printf(", line-end records %" PRIu32, info.lineEndRecords);
  else if (info.lineEnds != cv::LineEndStyle::None &&
           info.lineEnds != cv::LineEndStyle::NotRecorded)
    std::printf(info.finalLineEnd ? ", last line ended" : ", last line without a line end");
  std::printf("\n");
}

}  // namespace

void BuildCommand(const std::string& script, const std::string& output, const fs::path& runtime) {
  PackedScript packed = PackScript(script);
  std::string runtimeBytes = ReadWholeFile(runtime, "runtime");
  if (runtimeBytes.compare(0, 2, "MZ") != 0)
    Warn("runtime " + Show(runtime) + " does not look like a Windows program");
  WritePacked(output, runtime, runtimeBytes, packed);
}

void AttachCommand(const std::string& script, const std::string& carrier,
                   const std::string& output) {
  PackedScript packed = PackScript(script);
  std::string carrierBytes = ReadWholeFile(carrier, "carrier");
  WritePacked(output, carrier, carrierBytes, packed);
}

void ListCommand(const std::string& file) {
  cv::ContainerScan scan = ScanOrFail(file);
  uint64_t size = scan.fileSize - scan.start;
  std::printf("%s: container at offset %" PRIu64 ", %" PRIu64 " bytes%s\n", file.c_str(),
              scan.start, size, scan.endLength == 0 ? " (end header length 0)" : "");
  PrintHeader(scan);
  for (size_t i = 0; i < scan.blocks.size(); ++i) {
    const cv::BlockRecord& block = scan.blocks[i];
    std::printf("block %zu at offset %" PRIu64 ": %s\n", i, block.offset,
                DescribeBlock(block).c_str());
  }
  if (!scan.endReached)
    std::printf("the blocks run to the end of the file without an end header\n");
  std::printf("%zu script lines\n", scan.lines.size());
  std::fflush(stdout);
}

void ExtractCommand(const std::string& file, const std::string& output) {
  cv::ContainerScan scan = ScanOrFail(file);
  cv::ScriptText script;
  std::string error;
  bool recorded = false;
  if (!cv::RestoreScriptText(scan, script, error, &recorded))
    Fail("cannot restore the script of " + Show(file) + ": " + error);
  if (!recorded)
    Warn(Show(file) + " does not record its line ends; every line is written with CR LF");
  std::string text = cv::JoinScriptText(script);
  if (output.empty()) {
    WriteStdout(text);
  } else {
    WriteFileAtomically(output, {text});
  }
}

}  // namespace cvpack
