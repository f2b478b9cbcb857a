// The script container: scrambling, block splitting, the reader's walk over hand-made files,
// the writer's layout, plain script text, and the byte-for-byte round trip through cvpack's
// container.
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

#include "container/Container.h"
#include "container/ContainerScan.h"
#include "container/ScriptPack.h"
#include "container/ScriptText.h"

namespace cvtest {
namespace {

namespace fs = std::filesystem;
using cv::ContainerStatus;
using Lines = std::vector<std::string>;

// A directory of its own under the system's temporary directory, removed with its files.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device device;
    path_ = fs::temp_directory_path() /
            ("corvane-container-" + std::to_string(device()) + "-" + std::to_string(++counter));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string path = File(name);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
    return path;
  }

 private:
  fs::path path_;
};

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

std::string Scrambled(std::string data) {
  cv::DescrambleBuffer(reinterpret_cast<uint8_t*>(data.data()), data.size());
  return data;
}

std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  return s;
}

uint32_t GetLe32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

// Hand-made container pieces, independent of the writer.
std::string BlockHeader(uint32_t type, uint32_t length, uint32_t reserved = 0) {
  return Le32(type) + Le32(length) + Le32(reserved) + Le32(0);
}
std::string ScriptBlock(const std::string& plain) {
  return BlockHeader(cv::kBlockScript, static_cast<uint32_t>(plain.size())) + Scrambled(plain);
}
std::string AnyHeader() { return Scrambled(std::string(cv::kContainerHeaderSize, 'h')); }
std::string Carrier(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>("MZcarrier"[i % 9]);
  return s;
}
// header + blocks + end header holding the total size.
std::string Container(const std::string& blocks) {
  std::string body = AnyHeader() + blocks;
  return body + BlockHeader(cv::kBlockEnd, static_cast<uint32_t>(body.size() + 16));
}

// ---------------------------------------------------------------------------
// Scrambling

TEST(DescrambleBuffer, IsItsOwnInverseAndKeepsTheFirstByte) {
  for (size_t n : {0u, 1u, 2u, 3u, 16u, 96u, 255u, 256u, 257u, 4096u}) {
    SCOPED_TRACE(n);
    std::mt19937 random(static_cast<uint32_t>(n) + 7);
    std::string original(n, '\0');
    for (char& c : original) c = static_cast<char>(random());
    std::string once = Scrambled(original);
    if (n > 0) {
      EXPECT_EQ(once[0], original[0]);
    }
    if (n > 1) {
      EXPECT_NE(once.substr(1), original.substr(1));
    }
    EXPECT_EQ(Scrambled(once), original);
  }
}

TEST(DescrambleBuffer, KeyDoesNotDependOnDataAndRestartsPerBuffer) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"abcdefghijklmnop", std::string(16, '\0')},
      {std::string(300, 'x'), std::string(300, '\xff')},
      {"short", "SHORT"},
  };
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
    Lines lines = {"kept"};
    const auto* data = reinterpret_cast<const uint8_t*>(c.data.data());
    cv::SplitBlockLines(data, c.data.size(), lines);
    Lines want = {"kept"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(lines, want);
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
  static constexpr uint32_t kHuge = 0xFFFFFFF0u;
  const std::vector<ReadCase> cases = {
      {"container at the end",
       [] {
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
         std::string body = AnyHeader() + ScriptBlock({"fallback\0", 9});
         return Carrier(8192) + body + BlockHeader(cv::kBlockEnd, 0);
       },
       ContainerStatus::Ok,
       {"fallback"}},
      {"end length 0 ignores a container elsewhere",
       [] {
         return Carrier(100) + AnyHeader() + ScriptBlock({"x\0", 2}) + BlockHeader(0, 0);
       },
       ContainerStatus::Corrupt,
       {}},
      {"unknown types are skipped without data",
       [] {
         return Carrier(5) + Container(BlockHeader(7, 1234) + ScriptBlock({"x\0", 2}) +
                                       BlockHeader(0xFFFFFFFFu, 3) + ScriptBlock("y"));
       },
       ContainerStatus::Ok,
       {"x", "y"}},
      {"blocks after the end header are not read",
       [] {
         std::string first = AnyHeader() + ScriptBlock({"in\0", 3}) + BlockHeader(0, 0);
         std::string rest = ScriptBlock({"out\0", 4});
         return first + rest +
                BlockHeader(0, static_cast<uint32_t>(first.size() + rest.size() + 16));
       },
       ContainerStatus::Ok,
       {"in"}},
      {"chain runs to the end of the file without an end header",
       [] {
         std::string body = AnyHeader() + ScriptBlock({"a\0", 2});
         // The last header's length field is what the reader takes for the container size.
         return Carrier(3) + body + BlockHeader(9, static_cast<uint32_t>(body.size() + 16));
       },
       ContainerStatus::Ok,
       {"a"}},
      {"block data cut short contributes what is there",
       [] {
         std::string body = AnyHeader() + ScriptBlock({"a\0", 2});
         uint32_t size = static_cast<uint32_t>(body.size() + 16 + 4);
         return Carrier(3) + body + BlockHeader(1, 1000, size) + Scrambled({"bc\0d", 4});
       },
       ContainerStatus::Ok,
       {"a", "bc", "d"}},
      {"absurd block length is capped by the file",
       [] {
         std::string body = AnyHeader();
         uint32_t size = static_cast<uint32_t>(body.size() + 16 + 4);
         return Carrier(3) + body + BlockHeader(1, kHuge, size) + Scrambled({"x\0y\0", 4});
       },
       ContainerStatus::Ok,
       {"x", "y"}},
      {"block header cut short ends the walk",
       [] {
         std::string body = AnyHeader() + ScriptBlock({"a\0", 2});
         std::string partial(15, 'p');
         uint32_t size = static_cast<uint32_t>(body.size() + partial.size());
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
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.file();
    std::string path = dir.Write("case.exe", bytes);
    Lines lines = {"before"};
    EXPECT_EQ(cv::ReadScriptContainer(path, lines), c.status);
    Lines want = {"before"};
    if (c.status == ContainerStatus::Ok) want.insert(want.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, want);

    // The walk over the same bytes in memory finds the same.
    cv::ContainerScan scan;
    EXPECT_EQ(cv::ScanContainerBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     scan, true),
              c.status);
    EXPECT_EQ(scan.lines, c.status == ContainerStatus::Ok ? c.lines : Lines{});
  }
}

TEST(ReadScriptContainer, CannotOpen) {
  TempDir dir;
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
    ContainerStatus status = ContainerStatus::Ok;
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
  for (uint64_t n : c.nulBlocks) append(ScriptBlock(std::string(n, '\0')));
  // Not scrambled: the walk refuses these blocks by their size, before it reads them.
  for (uint64_t n : c.textBlocks) {
    append(BlockHeader(cv::kBlockScript, static_cast<uint32_t>(n)));
    file.resize(file.size() + n, 'x');
  }
  append(BlockHeader(cv::kBlockEnd, static_cast<uint32_t>(file.size() - 40 + 16)));
  return file;
}

TEST(ReadScriptContainer, BoundsWhatTheBlocksExpandTo) {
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
    EXPECT_EQ(cv::ScanContainerBytes(file.data(), file.size(), scan), c.status);
    EXPECT_EQ(scan.lines.size(), c.lines);
  }
}

TEST(LoadScriptLines, AContainerPastTheBoundsIsCorrupt) {
  TempDir dir;
  std::vector<uint8_t> file =
      BoundContainer({"", {cv::kMaxScriptLines + 1}, {}, ContainerStatus::Corrupt, 0});
  std::string path = dir.Write("nuls.exe", std::string(file.begin(), file.end()));
  ContainerStatus status = ContainerStatus::Ok;
  EXPECT_EQ(cv::LoadScriptLines(path, &status), Lines{"WARN Exe is corrupt."});
  EXPECT_EQ(status, ContainerStatus::Corrupt);
}

TEST(BuildScriptContainer, RefusesWhatAReaderWouldNotTake) {
  const std::vector<std::string> texts = {std::string(cv::kMaxScriptLines + 1, '\n'),
                                          std::string(cv::kMaxScriptBytes, 'x')};
  for (const auto& text : texts) {
    SCOPED_TRACE(text.size());
    std::vector<uint8_t> container;
    std::string error;
    EXPECT_FALSE(cv::BuildScriptContainer(cv::ParseScriptText(text), container, error));
    EXPECT_NE(error.find("at most"), std::string::npos) << error;
  }
  // At the bounds the container is built and read back.
  std::vector<uint8_t> container;
  std::string error;
  ASSERT_TRUE(cv::BuildScriptContainer(cv::ParseScriptText(std::string(cv::kMaxScriptLines, '\n')),
                                       container, error))
      << error;
  cv::ContainerScan scan;
  EXPECT_EQ(cv::ScanContainerBytes(container.data(), container.size(), scan), ContainerStatus::Ok);
  EXPECT_EQ(scan.lines.size(), cv::kMaxScriptLines);
}

// ---------------------------------------------------------------------------
// Writing

TEST(BuildContainer, LaysOutHeaderBlocksAndEndHeader) {
  const std::vector<std::vector<Lines>> cases = {
      {{"a"}},
      {{"a", "", "b"}},
      {{"x"}, {"y", "z"}},
      {{""}},
      {{"CR\r LF\n inside"}, {std::string(300, 'q')}},
  };
  TempDir dir;
  for (const auto& blocks : cases) {
    SCOPED_TRACE(testing::PrintToString(blocks));
    std::string c = Bytes(cv::BuildContainer(blocks));

    // Walk the layout by hand.
    ASSERT_GE(c.size(), cv::kContainerHeaderSize + cv::kBlockHeaderSize);
    EXPECT_NE(c.substr(0, cv::kContainerHeaderSize),
              Scrambled(c.substr(0, cv::kContainerHeaderSize)));  // the header is scrambled
    size_t pos = cv::kContainerHeaderSize;
    Lines want;
    for (const auto& block : blocks) {
      std::string plain;
      for (const auto& line : block) plain += line + std::string(1, '\0');
      ASSERT_LE(pos + 16 + plain.size(), c.size());
      EXPECT_EQ(GetLe32(c, pos), cv::kBlockScript);
      EXPECT_EQ(GetLe32(c, pos + 4), plain.size());
      EXPECT_EQ(c.substr(pos + 8, 8), std::string(8, '\0'));
      EXPECT_EQ(Scrambled(c.substr(pos + 16, plain.size())), plain);
      pos += 16 + plain.size();
      want.insert(want.end(), block.begin(), block.end());
    }
    EXPECT_EQ(c.size(), pos + 16);
    EXPECT_EQ(c.substr(pos), BlockHeader(cv::kBlockEnd, static_cast<uint32_t>(c.size())));

    // And read it back behind a carrier.
    Lines lines;
    EXPECT_EQ(cv::ReadScriptContainer(dir.Write("built.exe", Carrier(321) + c), lines),
              ContainerStatus::Ok);
    EXPECT_EQ(lines, want);
  }
}

TEST(BuildContainer, RefusesALineWithNul) {
  EXPECT_THROW(cv::BuildContainer({{"fine", std::string("bad\0line", 8)}}), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Plain script text

struct TextCase {
  std::string text;
  Lines lines;
  std::vector<cv::LineEnd> ends;
};

TEST(ScriptText, SplitsAtCrLfLfAndCr) {
  using E = cv::LineEnd;
  const std::vector<TextCase> cases = {
      {"", {""}, {E::None}},
      {"a", {"a"}, {E::None}},
      {"a\n", {"a"}, {E::Lf}},
      {"a\r\n", {"a"}, {E::CrLf}},
      {"a\r", {"a"}, {E::Cr}},
      {"\n", {""}, {E::Lf}},
      {"\n\n", {"", ""}, {E::Lf, E::Lf}},
      {"a\r\rb", {"a", "", "b"}, {E::Cr, E::Cr, E::None}},
      {"a\n\rb", {"a", "", "b"}, {E::Lf, E::Cr, E::None}},
      {"a\r\n\nb\r\n", {"a", "", "b"}, {E::CrLf, E::Lf, E::CrLf}},
      {"tab\there\x80\xff", {"tab\there\x80\xff"}, {E::None}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    cv::ScriptText script = cv::ParseScriptText(c.text);
    EXPECT_EQ(script.lines, c.lines);
    EXPECT_EQ(script.ends, c.ends);
    EXPECT_EQ(cv::SplitScriptLines(c.text), c.lines);
    EXPECT_EQ(cv::JoinScriptText(script), c.text);
  }
}

// ---------------------------------------------------------------------------
// cvpack's container: line ends recorded in the header or in line-end records

struct PackCase {
  const char* text;
  cv::LineEndStyle style;
  bool finalLineEnd;
  uint32_t records;  // line-end records written
};

TEST(BuildScriptContainer, RecordsTheLineEnds) {
  using S = cv::LineEndStyle;
  const std::vector<PackCase> cases = {
      {"", S::None, false, 0},           {"one line", S::None, false, 0},
      {"a\nb\n", S::Lf, true, 0},        {"a\nb", S::Lf, false, 0},
      {"a\r\nb\r\n", S::CrLf, true, 0},  {"a\rb", S::Cr, false, 0},
      {"a\r\nb\nc", S::Mixed, false, 3}, {"a\nb\nc\r\nd\r\n", S::Mixed, true, 2},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    cv::ScriptText script = cv::ParseScriptText(c.text);
    std::vector<uint8_t> container;
    std::string error;
    ASSERT_TRUE(cv::BuildScriptContainer(script, container, error)) << error;
    cv::ContainerScan scan;
    ASSERT_EQ(cv::ScanContainer(dir.Write("p.exe", Carrier(64) + Bytes(container)), scan, true),
              ContainerStatus::Ok);
    cv::ContainerInfo info;
    ASSERT_TRUE(cv::DecodeContainerInfo(scan.header, info));
    EXPECT_EQ(info.lineEnds, c.style);
    EXPECT_EQ(info.finalLineEnd, c.finalLineEnd);
    EXPECT_EQ(info.lineCount, script.lines.size());
    EXPECT_EQ(info.lineEndRecords, c.records);
    uint32_t records = 0;
    for (const auto& block : scan.blocks) records += cv::IsLineEndRecord(block.type) ? 1 : 0;
    EXPECT_EQ(records, c.records);
    // One script block, the records, the end header.
    EXPECT_EQ(scan.blocks.size(), 2 + c.records);
    EXPECT_EQ(container.size(), 96 + 16 + scan.blocks[0].length + 16 * (1 + c.records));
  }
}

TEST(BuildScriptContainer, RefusesNul) {
  const std::vector<std::string> texts = {std::string("\0", 1), std::string("a\nb\0c\n", 6),
                                          std::string("ok\r\n\0", 5)};
  for (const auto& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    std::vector<uint8_t> container;
    std::string error;
    EXPECT_FALSE(cv::BuildScriptContainer(cv::ParseScriptText(text), container, error));
    EXPECT_NE(error.find("NUL"), std::string::npos) << error;
  }
}

struct RestoreFailCase {
  const char* name;
  cv::ContainerInfo info;
  std::vector<uint32_t> records;
};

TEST(RestoreScriptText, RefusesLineEndsThatDoNotFit) {
  auto run = [](cv::LineEnd end, uint32_t n) {
    return cv::kLineEndRecordTag | uint32_t(end) << 28 | n;
  };
  auto info = [](cv::LineEndStyle style, uint32_t lines, uint32_t records) {
    cv::ContainerInfo i;
    i.blockCount = 1;
    i.lineCount = lines;
    i.lineEnds = style;
    i.lineEndRecords = records;
    return i;
  };
  using S = cv::LineEndStyle;
  using E = cv::LineEnd;
  // The script has three lines.
  const std::vector<RestoreFailCase> cases = {
      {"line count differs", info(S::Lf, 4, 0), {}},
      {"style none with three lines", info(S::None, 3, 0), {}},
      {"unknown style", info(static_cast<S>(9), 3, 0), {}},
      {"newer format",
       [&] {
         auto i = info(S::Lf, 3, 0);
         i.version = 2;
         return i;
       }(),
       {}},
      {"runs too short", info(S::Mixed, 3, 1), {run(E::Lf, 2)}},
      {"runs too long", info(S::Mixed, 3, 2), {run(E::Lf, 2), run(E::Cr, 2)}},
      {"record count differs", info(S::Mixed, 3, 3), {run(E::Lf, 2), run(E::None, 1)}},
      {"no line end inside", info(S::Mixed, 3, 2), {run(E::None, 1), run(E::Lf, 2)}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto container = cv::WriteContainer({{"a", "b", "c"}}, c.info, c.records);
    cv::ContainerScan scan;
    ASSERT_EQ(cv::ScanContainer(dir.Write("r.exe", Bytes(container)), scan, true),
              ContainerStatus::Ok);
    EXPECT_EQ(scan.lines, (Lines{"a", "b", "c"}));  // the runtime still reads the script
    cv::ScriptText script;
    std::string error;
    EXPECT_FALSE(cv::RestoreScriptText(scan, script, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(RestoreScriptText, WithoutRecordedLineEndsUsesCrLf) {
  TempDir dir;
  const std::vector<std::vector<Lines>> cases = {{{"a", "b"}}, {{"x"}, {"", "y"}}};
  for (const auto& blocks : cases) {
    SCOPED_TRACE(testing::PrintToString(blocks));
    cv::ContainerScan scan;
    ASSERT_EQ(cv::ScanContainer(dir.Write("n.exe", Bytes(cv::BuildContainer(blocks))), scan, true),
              ContainerStatus::Ok);
    cv::ScriptText script;
    std::string error;
    bool recorded = true;
    ASSERT_TRUE(cv::RestoreScriptText(scan, script, error, &recorded)) << error;
    EXPECT_FALSE(recorded);
    std::string want;
    for (const auto& block : blocks)
      for (const auto& line : block) want += line + "\r\n";
    EXPECT_EQ(cv::JoinScriptText(script), want);
  }
}

// Random scripts: random bytes without NUL, with line ends that are all alike (odd seeds)
// or mixed (even seeds).  Packing and reading gives the lines; packing and restoring gives
// the very bytes.
std::string RandomScript(uint32_t seed) {
  std::mt19937 random(seed);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  const char* ends[] = {"\n", "\r\n", "\r"};
  const bool alike = seed % 2 == 1;
  const char* common = ends[below(3)];
  std::string text;
  uint32_t lines = below(60);
  for (uint32_t i = 0; i < lines; ++i) {
    uint32_t length = below(5) == 0 ? 0 : below(80);
    for (uint32_t j = 0; j < length; ++j) {
      char c = static_cast<char>(1 + below(255));
      if (c == '\r' || c == '\n') c = ' ';
      text += c;
    }
    if (i + 1 < lines || below(2) == 0) text += alike ? common : ends[below(3)];
  }
  // Now and then stray line-end characters anywhere.
  if (!alike && below(3) == 0) {
    for (uint32_t k = below(8); k > 0; --k)
      text.insert(text.empty() ? 0 : below(static_cast<uint32_t>(text.size())), 1,
                  below(2) ? '\r' : '\n');
  }
  return text;
}

TEST(ScriptContainerProperty, RoundTripsRandomScripts) {
  TempDir dir;
  const std::string carrier = Carrier(2048);
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    const std::string text = RandomScript(seed);
    std::vector<uint8_t> container;
    std::string error;
    ASSERT_TRUE(cv::BuildScriptContainer(cv::ParseScriptText(text), container, error)) << error;
    std::string path = dir.Write("random.exe", carrier + Bytes(container));

    Lines lines;
    ASSERT_EQ(cv::ReadScriptContainer(path, lines), ContainerStatus::Ok);
    EXPECT_EQ(lines, cv::SplitScriptLines(text));

    cv::ContainerScan scan;
    ASSERT_EQ(cv::ScanContainer(path, scan, true), ContainerStatus::Ok);
    EXPECT_EQ(scan.start, carrier.size());
    cv::ScriptText back;
    bool recorded = false;
    ASSERT_TRUE(cv::RestoreScriptText(scan, back, error, &recorded)) << error;
    EXPECT_TRUE(recorded);
    EXPECT_EQ(cv::JoinScriptText(back), text);
  }
}

}  // namespace
}  // namespace cvtest
