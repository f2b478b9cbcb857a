// libFuzzer target: arbitrary bytes taken as a script executable, through everything the
// runtime and cvpack do with one, with round trips through the container writer.
//
// For each input:
//   1. The runtime's walk (LoadScriptLines over the bytes written to a file) and cvpack's
//      walk over the same bytes in memory (blocks kept) agree on the outcome and the lines;
//      a container that is not Ok gives exactly the warning script.
//   2. What the walk found keeps its bounds: at most kMaxScriptLines lines, at most
//      kMaxScriptBytes and at most the file's size of text, the block records add up.
//   3. cvpack list: the listing text of the walk.
//   4. cvpack extract: the script text restored from the container (line ends from the
//      header and the line-end records); when that works, packing the text as cvpack build
//      does and extracting it again gives the very same text, and the lines that the
//      runtime would read from the new container are the text's lines.
//   5. The lines read, in their blocks, written again with the container writer and read
//      back give the same lines in the same blocks.
// A broken expectation aborts with a message (libFuzzer reports it as a crash).
//
// Build: the fuzz preset (cmake --preset fuzz && cmake --build --preset fuzz).
// Run (with a scratch corpus):
//   mkdir -p /tmp/fuzz-container && build/fuzz/fuzz_container -max_total_time=300 \
//     -max_len=65536 /tmp/fuzz-container fuzz/corpus-container
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Listing.h"
#include "container/Container.h"
#include "container/ContainerScan.h"
#include "container/ScriptPack.h"
#include "container/ScriptText.h"

namespace {

using Lines = std::vector<std::string>;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_container: expectation broken: %s\n", what);
  std::abort();
}

// The file through which the runtime's reader sees the input; one per fuzzing process,
// removed when it ends.
class Scratch {
 public:
  Scratch() {
    // Memory-backed when the system has it: a file on disk per input is slow.
    std::error_code ec;
    std::filesystem::path dir = "/dev/shm";
    if (!std::filesystem::is_directory(dir, ec)) dir = std::filesystem::temp_directory_path();
    path_ = (dir / ("corvane-fuzz-container-" + std::to_string(::getpid()) + ".exe")).string();
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& ScratchFile() {
  static const Scratch scratch;
  return scratch.Path();
}

Lines RuntimeLines(const uint8_t* data, size_t size, cv::ContainerStatus& status) {
  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Require(out.good(), "the scratch file can be written");
  }
  return cv::LoadScriptLines(ScratchFile(), &status);
}

void CheckBounds(const cv::ContainerScan& scan, size_t size) {
  Require(scan.lines.size() <= cv::kMaxScriptLines, "at most kMaxScriptLines lines");
  uint64_t data = 0, lines = 0, blocks = 0, previous = 0;
  for (const cv::BlockRecord& block : scan.blocks) {
    Require(block.offset >= scan.start && block.offset + cv::kBlockHeaderSize <= size,
            "block headers lie inside the container");
    Require(blocks == 0 || block.offset > previous, "block headers follow one another");
    previous = block.offset;
    ++blocks;
    if (block.type != cv::kBlockScript) continue;
    Require(block.dataRead <= block.length, "a block gives at most its length");
    data += block.dataRead;
    lines += block.lineCount;
  }
  Require(data <= size && data <= cv::kMaxScriptBytes, "the text is bounded");
  Require(lines == scan.lines.size(), "the blocks' line counts add up to the lines");
}

// extract, then build from the extracted text and extract again.
void CheckExtractRoundTrip(const cv::ContainerScan& scan) {
  cv::ScriptText script;
  std::string error;
  if (!cv::RestoreScriptText(scan, script, error)) {
    Require(!error.empty(), "a refused restore says why");
    return;
  }
  Require(script.lines == scan.lines, "the restored script has the lines read");
  const std::string text = cv::JoinScriptText(script);
  const cv::ScriptText parsed = cv::ParseScriptText(text);
  std::vector<uint8_t> container;
  if (!cv::BuildScriptContainer(parsed, container, error)) {
    // Lines that hold CR or LF split into more lines when the text is read again, and
    // CR LF takes a byte more than the NUL after a line.
    Require(parsed.lines.size() > cv::kMaxScriptLines || text.size() >= cv::kMaxScriptBytes,
            "an extracted text can be packed again");
    return;
  }
  cv::ContainerScan again;
  Require(cv::ScanContainerBytes(container.data(), container.size(), again, true) ==
              cv::ContainerStatus::Ok,
          "a packed script can be read");
  Require(again.lines == parsed.lines, "a packed script gives its text's lines");
  cv::ScriptText back;
  bool recorded = false;
  Require(cv::RestoreScriptText(again, back, error, &recorded) && recorded,
          "a packed script can be extracted with its line ends");
  Require(cv::JoinScriptText(back) == text, "extract after build gives the same text");
}

// The lines read, in their blocks, written again and read back.
void CheckWriterRoundTrip(const cv::ContainerScan& scan) {
  std::vector<Lines> blocks;
  size_t next = 0;
  for (const cv::BlockRecord& block : scan.blocks) {
    if (block.type != cv::kBlockScript) continue;
    blocks.emplace_back(scan.lines.begin() + static_cast<std::ptrdiff_t>(next),
                        scan.lines.begin() + static_cast<std::ptrdiff_t>(next + block.lineCount));
    next += block.lineCount;
  }
  std::vector<uint8_t> file = {'M', 'Z'};
  std::vector<uint8_t> container = cv::BuildContainer(blocks);
  file.insert(file.end(), container.begin(), container.end());
  cv::ContainerScan again;
  Require(cv::ScanContainerBytes(file.data(), file.size(), again, true) == cv::ContainerStatus::Ok,
          "a written container can be read");
  Require(again.lines == scan.lines, "a written container gives its lines");
  Require(again.scriptBlocks == blocks.size() && again.endReached,
          "a written container has its blocks and its end header");
  size_t b = 0;
  for (const cv::BlockRecord& block : again.blocks) {
    if (block.type == cv::kBlockScript)
      Require(block.lineCount == blocks[b++].size(), "each block gives back its lines");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cv::ContainerStatus runtimeStatus;
  const Lines runtimeLines = RuntimeLines(data, size, runtimeStatus);

  cv::ContainerScan scan;
  const cv::ContainerStatus status = cv::ScanContainerBytes(data, size, scan, true);
  Require(status == runtimeStatus, "the runtime and cvpack agree on the container");
  Require(status != cv::ContainerStatus::CannotOpen, "bytes in memory can always be read");
  if (status != cv::ContainerStatus::Ok) {
    Require(runtimeLines == Lines{cv::kCorruptLine}, "a bad container runs the warning script");
    Require(scan.lines.empty() && scan.blocks.empty(), "a bad container gives no lines");
    Require(*scan.problem != '\0', "a bad container says why");
    return 0;
  }
  Require(runtimeLines == scan.lines, "the runtime reads the lines that cvpack reads");
  CheckBounds(scan, size);

  const std::string listing = cvpack::ListingText("fuzz.exe", scan);
  Require(listing.find(std::to_string(scan.lines.size()) + " script lines\n") != std::string::npos,
          "the listing counts the lines");

  CheckExtractRoundTrip(scan);
  CheckWriterRoundTrip(scan);
  return 0;
}
