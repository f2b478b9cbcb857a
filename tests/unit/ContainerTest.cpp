// The script container's reader: scrambling, block splitting, the walk over hand-made files,
// the warning scripts, and the bounds on what a container may expand to.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ContainerFiles.h"
#include "container/Container.h"
#include "container/ContainerScan.h"
#include "container/ScriptPack.h"
#include "container/ScriptText.h"

namespace cvtest {
namespace {

// ---------------------------------------------------------------------------
// Scrambling

TEST(DescrambleBuffer, IsItsOwnInverseAndKeepsTheFirstByte) {
  // Lengths cover the empty buffer, a single byte, and values on both sides of 256, so the
  // first-byte rule and the inverse are checked at the edges as well as on long buffers.
  for (size_t n : {0u, 1u, 2u, 3u, 16u, 96u, 255u, 256u, 257u, 4096u}) {
    SCOPED_TRACE(n);
    // The seed depends only on n, so the data for each length is the same on every run and a
    // failure can be reproduced.
    std::mt19937 random(static_cast<uint32_t>(n) + 7);
    std::string original(n, '\0');
    for (char& c : original) c = static_cast<char>(random());
    std::string once = Scrambled(original);
    if (n > 0) {
      EXPECT_EQ(once[0], original[0]);
    }
    // The tails are compared as whole strings: some byte after the first must change, but single
    // bytes may still match by chance.
    if (n > 1) {
      EXPECT_NE(once.substr(1), original.substr(1));
    }
    // Running the same operation twice gives back the input, which is why one helper both
    // scrambles test input and checks the writer's output.
    EXPECT_EQ(Scrambled(once), original);
  }
}

TEST(DescrambleBuffer, KeyDoesNotDependOnDataAndRestartsPerBuffer) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"abcdefghijklmnop", std::string(16, '\0')},
      {std::string(300, 'x'), std::string(300, '\xff')},
      {"short", "SHORT"},
  };
  // XOR of scrambled and plain bytes gives the key stream at each position. Two unrelated inputs
  // of the same length must give equal streams, so the key depends on position alone.
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(a);
    std::string sa = Scrambled(a), sb = Scrambled(b);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(sa[i] ^ a[i], sb[i] ^ b[i]) << i;
    // A prefix scrambles to the prefix of the whole (what a block cut short relies on).
    for (size_t k : {size_t{1}, a.size() / 2, a.size()})
      EXPECT_EQ(Scrambled(a.substr(0, k)), sa.substr(0, k)) << k;
  }
}

// ---------------------------------------------------------------------------
// Splitting block data

struct SplitCase {
  std::string data;
  Lines want;
};

TEST(SplitBlockLines, SplitsAtNul) {
  // A trailing NUL ends the last line without adding an empty one. An empty buffer or a lone NUL
  // still yields one empty line, and CR and LF are ordinary bytes inside a line.
  const std::vector<SplitCase> cases = {
      {std::string(""), {""}},
      {std::string("\0", 1), {""}},
      {std::string("a"), {"a"}},
      {std::string("a\0", 2), {"a"}},
      {std::string("a\0\0b", 4), {"a", "", "b"}},
      {std::string("a\0b\0", 4), {"a", "b"}},
      {std::string("\0\0", 2), {"", ""}},
      {std::string("\0a", 2), {"", "a"}},
      {std::string("x\r\ny\n\0z\r", 8), {"x\r\ny\n", "z\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.data));
    // The vector starts with "kept" to show that SplitBlockLines appends to what is there and does
    // not replace it.
    Lines lines = {"kept"};
    const auto* data = reinterpret_cast<const uint8_t*>(c.data.data());
    cv::SplitBlockLines(data, c.data.size(), lines);
    Lines want = {"kept"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(lines, want);
    // BlockLineCount must agree with the split on every case, counting lines without building
    // them.
    EXPECT_EQ(cv::BlockLineCount(data, c.data.size()), c.want.size());
  }
}

// ---------------------------------------------------------------------------
// Reading hand-made files

struct ReadCase {
  const char* name;
  std::function<std::string()> file;
  ContainerStatus status;
  Lines lines;  // on Ok
};

TEST(ReadScriptContainer, WalksTheBlocks) {
  // A block length near the top of uint32_t, used to check that the reader caps a length by the
  // file instead of trusting it.
  static constexpr uint32_t kHuge = 0xFFFFFFF0u;
  const std::vector<ReadCase> cases = {
      {"container at the end",
       [] {
         // The end header's length is the container size counted back from the end of the file, so
         // a carrier of any length before it is skipped.
         return Carrier(1000) + Container(ScriptBlock({"a\0b\0", 4}));
       },
       ContainerStatus::Ok,
       {"a", "b"}},
      {"container is the whole file",
       [] {
         return Container(ScriptBlock({"only\0", 5}));
       },
       ContainerStatus::Ok,
       {"only"}},
      {"two blocks in file order",
       [] {
         return Carrier(77) + Container(ScriptBlock({"a\0", 2}) + ScriptBlock({"b\0c", 3}));
       },
       ContainerStatus::Ok,
       {"a", "b", "c"}},
      {"empty block gives one empty line",
       [] {
         return Carrier(10) + Container(ScriptBlock("") + ScriptBlock({"z\0", 2}));
       },
       ContainerStatus::Ok,
       {"", "z"}},
      {"end length 0 reads from 8192",
       [] {
         // With an end length of 0 the reader takes the container to begin at offset 8192. That is
         // why the carrier here is exactly 8192 bytes.
         std::string body = AnyHeader() + ScriptBlock({"fallback\0", 9});
         return Carrier(8192) + body + BlockHeader(cv::kBlockEnd, 0);
       },
       ContainerStatus::Ok,
       {"fallback"}},
      {"end length 0 ignores a container elsewhere",
       [] {
         // Again the end length is 0, but the file is far shorter than 8192 bytes plus a header.
         // The reader reports Corrupt and does not look for the well-formed header that precedes
         // it.
         return Carrier(100) + AnyHeader() + ScriptBlock({"x\0", 2}) + BlockHeader(0, 0);
       },
       ContainerStatus::Corrupt,
       {}},
      {"unknown types are skipped without data",
       [] {
         // Types 7 and 0xFFFFFFFF are neither script nor end. Their length fields, 1234 and 3,
         // have no data behind them, and the reader steps over just the 16-byte header to the next
         // script block.
         return Carrier(5) + Container(BlockHeader(7, 1234) + ScriptBlock({"x\0", 2}) +
                                       BlockHeader(0xFFFFFFFFu, 3) + ScriptBlock("y"));
       },
       ContainerStatus::Ok,
       {"x", "y"}},
      {"blocks after the end header are not read",
       [] {
         // The type 0 header with length 0 sits inside the span that the outer end header's length
         // covers. The walk starts at the outer header but stops at this first end header, so
         // "out" is never read.
         std::string first = AnyHeader() + ScriptBlock({"in\0", 3}) + BlockHeader(0, 0);
         std::string rest = ScriptBlock({"out\0", 4});
         return first + rest +
                BlockHeader(0, static_cast<uint32_t>(first.size() + rest.size() + 16));
       },
       ContainerStatus::Ok,
       {"in"}},
      {"chain runs to the end of the file without an end header",
       [] {
         // The last header has type 9, yet its length field still gives the container size. The
         // walk reaches it as an unknown block and stops at the end of the file.
         std::string body = AnyHeader() + ScriptBlock({"a\0", 2});
         // The last header's length field is what the reader takes for the container size.
         return Carrier(3) + body + BlockHeader(9, static_cast<uint32_t>(body.size() + 16));
       },
       ContainerStatus::Ok,
       {"a"}},
      {"block data cut short contributes what is there",
       [] {
         // The reader takes the size from the four bytes 12 before the end of the file. With 4
         // data bytes after this header, those bytes are its reserved field, so the size goes
         // there.
         std::string body = AnyHeader() + ScriptBlock({"a\0", 2});
         uint32_t size = static_cast<uint32_t>(body.size() + 16 + 4);
         // The header claims 1000 bytes but only 4 follow. They are descrambled as a prefix of the
         // block, which gives the lines "bc" and "d".
         return Carrier(3) + body + BlockHeader(1, 1000, size) + Scrambled({"bc\0d", 4});
       },
       ContainerStatus::Ok,
       {"a", "bc", "d"}},
      {"absurd block length is capped by the file",
       [] {
         std::string body = AnyHeader();
         uint32_t size = static_cast<uint32_t>(body.size() + 16 + 4);
         // The same placement of the size. Here kHuge is capped to the 4 bytes left in the file.
         return Carrier(3) + body + BlockHeader(1, kHuge, size) + Scrambled({"x\0y\0", 4});
       },
       ContainerStatus::Ok,
       {"x", "y"}},
      {"block header cut short ends the walk",
       [] {
         std::string body = AnyHeader() + ScriptBlock({"a\0", 2});
         // One byte short of a block header. The walk reads block "a", finds less than a header
         // left, and ends with Ok.
         std::string partial(15, 'p');
         uint32_t size = static_cast<uint32_t>(body.size() + partial.size());
         // Offset 3 in a 15-byte tail is 15 - 3 = 12 bytes from the end, where the reader looks
         // for the size. The size counts from the container header through the partial tail.
         partial.replace(3, 4, Le32(size));  // 12 bytes before the end of the file
         return Carrier(3) + body + partial;
       },
       ContainerStatus::Ok,
       {"a"}},
      {"no script block",
       [] { return Carrier(50) + Container(BlockHeader(5, 0)); },
       ContainerStatus::Corrupt,
       {}},
      {"end header right after the header",
       [] { return Carrier(50) + Container(""); },
       ContainerStatus::Corrupt,
       {}},
      {"no container: length beyond the file",
       [] { return Carrier(500) + Le32(513) + Le32(0) + Le32(0); },
       ContainerStatus::Corrupt,
       {}},
      {"no container: text file",
       [] { return std::string("just some text that is not a script executable\n"); },
       ContainerStatus::Corrupt,
       {}},
      {"end length shorter than a header",
       [] { return Carrier(500) + BlockHeader(0, 40); },
       ContainerStatus::Corrupt,
       {}},
      {"end length 0 in a file shorter than 8192 + 96",
       [] { return Carrier(8192) + std::string(70, 'h') + BlockHeader(0, 0); },
       ContainerStatus::Corrupt,
       {}},
      {"file shorter than 12 bytes",
       [] { return std::string("MZ\0\0\0", 5); },
       ContainerStatus::Corrupt,
       {}},
      {"empty file", [] { return std::string(); }, ContainerStatus::Corrupt, {}},
  };
  // One scratch file serves every case, and each write replaces the last.
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.file();
    std::string path = dir.Write("case.exe", bytes);
    // The "before" line shows that lines are appended on success and that nothing is added on
    // failure.
    Lines lines = {"before"};
    EXPECT_EQ(cv::ReadScriptContainer(path, lines), c.status);
    Lines want = {"before"};
    if (c.status == ContainerStatus::Ok) want.insert(want.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, want);

    // The walk over the same bytes in memory finds the same.
    cv::ContainerScan scan;
    // The in-memory walk must give the same status. On failure its lines stay empty, just as the
    // file reader adds nothing.
    EXPECT_EQ(cv::ScanContainerBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     scan, true),
              c.status);
    EXPECT_EQ(scan.lines, c.status == ContainerStatus::Ok ? c.lines : Lines{});
  }
}

TEST(ReadScriptContainer, CannotOpen) {
  TempDir dir;
  // An empty name resolves to the directory itself. Both names must report CannotOpen, not
  // Corrupt, and leave the lines untouched.
  for (const std::string& path : {dir.File("missing.exe"), dir.File("")}) {
    SCOPED_TRACE(path);
    Lines lines;
    EXPECT_EQ(cv::ReadScriptContainer(path, lines), ContainerStatus::CannotOpen);
    EXPECT_TRUE(lines.empty());
  }
}

struct LoadCase {
  const char* name;
  std::function<std::string(const TempDir&)> path;
  ContainerStatus status;
  Lines lines;
};

TEST(LoadScriptLines, GivesTheScriptOrAWarningScript) {
  const std::vector<LoadCase> cases = {
      {"script",
       [](const TempDir& d) {
         return d.Write("ok.exe", Carrier(9) + Container(ScriptBlock("INFO hi")));
       },
       ContainerStatus::Ok,
       {"INFO hi"}},
      {"missing file",
       [](const TempDir& d) { return d.File("none.exe"); },
       ContainerStatus::CannotOpen,
       {"WARN Cannot open EXE file."}},
      {"no container",
       [](const TempDir& d) { return d.Write("plain.exe", Carrier(4000)); },
       ContainerStatus::Corrupt,
       {"WARN Exe is corrupt."}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The status starts at Ok, so the two failure cases prove that LoadScriptLines writes it.
    ContainerStatus status = ContainerStatus::Ok;
    // On failure the result is a one-line script, a WARN with the message for that status, so the
    // runtime still has something to run.
    EXPECT_EQ(cv::LoadScriptLines(c.path(dir), &status), c.lines);
    EXPECT_EQ(status, c.status);
  }
}

// What the blocks may expand to: a million lines (a block of NUL bytes is a line per
// byte) and 64 MiB of text, over all blocks.  One more is a corrupt container.
struct BoundCase {
  const char* name;
  std::vector<uint64_t> nulBlocks;   // script blocks of that many NUL bytes
  std::vector<uint64_t> textBlocks;  // then script blocks of that many bytes
  ContainerStatus status;
  uint64_t lines;  // on Ok
};

// Built in one buffer: the text blocks are large.
std::vector<uint8_t> BoundContainer(const BoundCase& c) {
  std::string head = Carrier(40) + AnyHeader();
  std::vector<uint8_t> file(head.begin(), head.end());
  auto append = [&file](const std::string& bytes) {
    file.insert(file.end(), bytes.begin(), bytes.end());
  };
  // A block of n NUL bytes splits into n empty lines and holds n bytes, so it tests the line
  // bound.
  for (uint64_t n : c.nulBlocks) append(ScriptBlock(std::string(n, '\0')));
  // Not scrambled: the walk refuses these blocks by their size, before it reads them.
  for (uint64_t n : c.textBlocks) {
    // The header claims n bytes and n bytes of 'x' follow, so the layout stays consistent even
    // though the data is never descrambled.
    append(BlockHeader(cv::kBlockScript, static_cast<uint32_t>(n)));
    file.resize(file.size() + n, 'x');
  }
  // file.size() - 40 is the header plus all blocks, and +16 counts the end header itself.
  append(BlockHeader(cv::kBlockEnd, static_cast<uint32_t>(file.size() - 40 + 16)));
  return file;
}

TEST(ReadScriptContainer, BoundsWhatTheBlocksExpandTo) {
  // The cases probe each bound from both sides. Two halves of an even million make exactly the
  // limit, and an empty text block adds one line more. Ten NUL bytes plus bytes - 9 of text make
  // bytes + 1, so NULs count toward the byte bound too.
  const uint64_t lines = cv::kMaxScriptLines, bytes = cv::kMaxScriptBytes;
  const std::vector<BoundCase> cases = {
      {"a million NULs", {lines}, {}, ContainerStatus::Ok, lines},
      {"one NUL more", {lines + 1}, {}, ContainerStatus::Corrupt, 0},
      {"lines counted over the blocks", {lines / 2, lines / 2}, {}, ContainerStatus::Ok, lines},
      {"one more line in another block", {lines / 2, lines / 2}, {0}, ContainerStatus::Corrupt, 0},
      {"one byte more than 64 MiB", {}, {bytes + 1}, ContainerStatus::Corrupt, 0},
      {"text counted over the blocks", {10}, {bytes - 9}, ContainerStatus::Corrupt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = BoundContainer(c);
    cv::ContainerScan scan;
    // On Corrupt the scan's lines are expected empty, so a bound crossed in a later block discards
    // the lines read before it.
    EXPECT_EQ(cv::ScanContainerBytes(file.data(), file.size(), scan), c.status);
    EXPECT_EQ(scan.lines.size(), c.lines);
  }
}

TEST(LoadScriptLines, AContainerPastTheBoundsIsCorrupt) {
  TempDir dir;
  // The same bound, reached through the file path and the warning script instead of the in-memory
  // walk.
  std::vector<uint8_t> file =
      BoundContainer({"", {cv::kMaxScriptLines + 1}, {}, ContainerStatus::Corrupt, 0});
  std::string path = dir.Write("nuls.exe", std::string(file.begin(), file.end()));
  ContainerStatus status = ContainerStatus::Ok;
  EXPECT_EQ(cv::LoadScriptLines(path, &status), Lines{"WARN Exe is corrupt."});
  EXPECT_EQ(status, ContainerStatus::Corrupt);
}

TEST(BuildScriptContainer, RefusesWhatAReaderWouldNotTake) {
  // kMaxScriptLines + 1 newlines parse to one line more than the limit. kMaxScriptBytes of 'x' is
  // one line that comes to one byte over the limit once its terminating NUL is stored.
  const std::vector<std::string> texts = {std::string(cv::kMaxScriptLines + 1, '\n'),
                                          std::string(cv::kMaxScriptBytes, 'x')};
  for (const auto& text : texts) {
    SCOPED_TRACE(text.size());
    std::vector<uint8_t> container;
    std::string error;
    EXPECT_FALSE(cv::BuildScriptContainer(cv::ParseScriptText(text), container, error));
    // The refusal must explain itself with a message containing "at most".
    EXPECT_NE(error.find("at most"), std::string::npos) << error;
  }
  // At the bounds the container is built and read back.
  std::vector<uint8_t> container;
  std::string error;
  // kMaxScriptLines newlines give exactly that many empty lines, each stored as one NUL, which is
  // the most the reader accepts.
  ASSERT_TRUE(cv::BuildScriptContainer(cv::ParseScriptText(std::string(cv::kMaxScriptLines, '\n')),
                                       container, error))
      << error;
  cv::ContainerScan scan;
  EXPECT_EQ(cv::ScanContainerBytes(container.data(), container.size(), scan), ContainerStatus::Ok);
  EXPECT_EQ(scan.lines.size(), cv::kMaxScriptLines);
}

}  // namespace
}  // namespace cvtest
