// The container writer's layout, plain script text, and the byte-for-byte round trip through
// cvpack's container (line ends in the header and in line-end records).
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
// Writing

TEST(BuildContainer, LaysOutHeaderBlocksAndEndHeader) {
  // Each case is a list of blocks, each a list of lines. Lines may hold CR and LF, because only
  // NUL separates lines inside a block.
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
    // Blocks begin right after the fixed-size container header.
    size_t pos = cv::kContainerHeaderSize;
    Lines want;
    for (const auto& block : blocks) {
      std::string plain;
      // Each line is followed by a NUL, the last one too, so "a", "", "b" becomes "a\0\0b\0", 5
      // bytes.
      for (const auto& line : block) plain += line + std::string(1, '\0');
      ASSERT_LE(pos + 16 + plain.size(), c.size());
      EXPECT_EQ(GetLe32(c, pos), cv::kBlockScript);
      EXPECT_EQ(GetLe32(c, pos + 4), plain.size());
      // The reserved field and the last four bytes of each written block header are zero.
      EXPECT_EQ(c.substr(pos + 8, 8), std::string(8, '\0'));
      EXPECT_EQ(Scrambled(c.substr(pos + 16, plain.size())), plain);
      pos += 16 + plain.size();
      want.insert(want.end(), block.begin(), block.end());
    }
    // Exactly one 16-byte end header follows the last block.
    EXPECT_EQ(c.size(), pos + 16);
    // The end length is the container's whole size, end header included, the same layout the
    // Container helper builds.
    EXPECT_EQ(c.substr(pos), BlockHeader(cv::kBlockEnd, static_cast<uint32_t>(c.size())));

    // And read it back behind a carrier.
    Lines lines;
    // A 321-byte carrier in front checks that the reader finds the written container from the end
    // of the file.
    EXPECT_EQ(cv::ReadScriptContainer(dir.Write("built.exe", Carrier(321) + c), lines),
              ContainerStatus::Ok);
    EXPECT_EQ(lines, want);
  }
}

TEST(BuildContainer, RefusesALineWithNul) {
  // A NUL inside a line would split it in two on reading, so BuildContainer throws rather than
  // write it.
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
  // None marks a last line without a line end, and empty text is one empty line. "\n\r" is LF then
  // CR, two line ends and not CRLF, while bytes 0x80 and 0xff pass through unchanged.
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
    // Lines and their ends together must rebuild the exact input text.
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
  // Only mixed styles need records, one per run of equal ends. "a\r\nb\nc" has the runs CrLf, Lf,
  // None, so 3 records. "a\nb\nc\r\nd\r\n" has Lf twice then CrLf twice, so 2 records.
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
    // The 64-byte carrier places the container after other bytes, as in a real executable.
    ASSERT_EQ(cv::ScanContainer(dir.Write("p.exe", Carrier(64) + Bytes(container)), scan, true),
              ContainerStatus::Ok);
    cv::ContainerInfo info;
    ASSERT_TRUE(cv::DecodeContainerInfo(scan.header, info));
    EXPECT_EQ(info.lineEnds, c.style);
    EXPECT_EQ(info.finalLineEnd, c.finalLineEnd);
    EXPECT_EQ(info.lineCount, script.lines.size());
    EXPECT_EQ(info.lineEndRecords, c.records);
    uint32_t records = 0;
    // Record blocks are told apart from script blocks by their type alone.
    for (const auto& block : scan.blocks) records += cv::IsLineEndRecord(block.type) ? 1 : 0;
    EXPECT_EQ(records, c.records);
    // One script block, the records, the end header.
    EXPECT_EQ(scan.blocks.size(), 2 + c.records);
    // For "a\nb\n" this gives 96 + 16 + 4 + 16 = 132 bytes. The sum gives each record 16 bytes, a
    // header with no data.
    EXPECT_EQ(container.size(), 96 + 16 + scan.blocks[0].length + 16 * (1 + c.records));
  }
}

TEST(BuildScriptContainer, RefusesNul) {
  // A NUL as the whole text, inside a line, and as a line after a CRLF. Unlike BuildContainer,
  // this builder returns false with a message and does not throw.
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
    // A record word holds the tag, the line end kind from bit 28 up, and the run length in the low
    // bits, so run(E::Lf, 2) covers two lines ending in LF.
    return cv::kLineEndRecordTag | uint32_t(end) << 28 | n;
  };
  auto info = [](cv::LineEndStyle style, uint32_t lines, uint32_t records) {
    // Only the fields under test are set. The others keep their defaults, the version too, except
    // in the "newer format" case.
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
    // WriteContainer takes the given info and records as they are, so the test can build headers
    // that do not fit the script.
    auto container = cv::WriteContainer({{"a", "b", "c"}}, c.info, c.records);
    cv::ContainerScan scan;
    ASSERT_EQ(cv::ScanContainer(dir.Write("r.exe", Bytes(container)), scan, true),
              ContainerStatus::Ok);
    EXPECT_EQ(scan.lines, (Lines{"a", "b", "c"}));  // the runtime still reads the script
    cv::ScriptText script;
    std::string error;
    // Each mismatch must make the restore fail and leave an error message.
    EXPECT_FALSE(cv::RestoreScriptText(scan, script, error));
    EXPECT_FALSE(error.empty());
  }
}

// BuildContainer records no line ends, so the restore reports recorded as false and ends every
// line, the last one included, with CRLF.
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
    // It starts true, so the false result shows that RestoreScriptText writes it.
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
  // Up to 59 lines, and zero lines gives empty text.
  uint32_t lines = below(60);
  for (uint32_t i = 0; i < lines; ++i) {
    // About one line in five is forced empty. The others have from 0 to 79 bytes.
    uint32_t length = below(5) == 0 ? 0 : below(80);
    for (uint32_t j = 0; j < length; ++j) {
      // Bytes 1 to 255, so never NUL. CR and LF become spaces, so line ends come only from the
      // step below.
      char c = static_cast<char>(1 + below(255));
      if (c == '\r' || c == '\n') c = ' ';
      text += c;
    }
    // Every line but the last gets a line end, and the last gets one half of the time, so both
    // values of finalLineEnd occur.
    if (i + 1 < lines || below(2) == 0) text += alike ? common : ends[below(3)];
  }
  // Now and then stray line-end characters anywhere.
  if (!alike && below(3) == 0) {
    // Stray CR or LF, inserted only into mixed scripts, can join a neighbour into CRLF or split a
    // line. The test therefore compares against the parse of the final text.
    for (uint32_t k = below(8); k > 0; --k)
      text.insert(text.empty() ? 0 : below(static_cast<uint32_t>(text.size())), 1,
                  below(2) ? '\r' : '\n');
  }
  return text;
}

TEST(ScriptContainerProperty, RoundTripsRandomScripts) {
  TempDir dir;
  const std::string carrier = Carrier(2048);
  // 400 seeds, half of them odd with uniform line ends and half even with mixed ones.
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    const std::string text = RandomScript(seed);
    std::vector<uint8_t> container;
    std::string error;
    ASSERT_TRUE(cv::BuildScriptContainer(cv::ParseScriptText(text), container, error)) << error;
    std::string path = dir.Write("random.exe", carrier + Bytes(container));

    Lines lines;
    ASSERT_EQ(cv::ReadScriptContainer(path, lines), ContainerStatus::Ok);
    // Reading back gives the lines the text splits into, whatever their line ends.
    EXPECT_EQ(lines, cv::SplitScriptLines(text));

    cv::ContainerScan scan;
    ASSERT_EQ(cv::ScanContainer(path, scan, true), ContainerStatus::Ok);
    // scan.start is the container's offset in the file, which here is just past the 2048-byte
    // carrier.
    EXPECT_EQ(scan.start, carrier.size());
    cv::ScriptText back;
    bool recorded = false;
    ASSERT_TRUE(cv::RestoreScriptText(scan, back, error, &recorded)) << error;
    // Containers from BuildScriptContainer carry their line ends, so the restore reports them as
    // recorded and rebuilds the very bytes.
    EXPECT_TRUE(recorded);
    EXPECT_EQ(cv::JoinScriptText(back), text);
  }
}

}  // namespace
}  // namespace cvtest
