// A large value gives its memory back when it is cleared or shrunk: the variable, and the
// line buffer that grew to hold it while the value was formed.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "TestHost.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <psapi.h>
#endif

namespace cvtest {
namespace {

// The memory the process holds at the moment: its resident size in bytes.
uint64_t ResidentBytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
#else
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0;
  uint64_t resident = 0;
  statm >> size >> resident;
  return resident * 4096;
#endif
}

constexpr uint64_t kMiB = 1 << 20;

// "%A = 0123456789" and seven times ten copies of %A: a value of 100,000,000 characters,
// formed in the line each time; then a second copy, and both are shrunk or cleared, one
// directly and one through the line.
TEST(Memory, LargeValuesGiveTheirMemoryBack) {
  std::vector<std::string> lines = {"%A = 0123456789"};
  for (int i = 0; i < 7; ++i) lines.emplace_back("%A = %A%A%A%A%A%A%A%A%A%A");
  lines.emplace_back("INFO @LEN(%A)");
  const int32_t copied = static_cast<int32_t>(lines.size());
  lines.emplace_back("%B = %A");
  const int32_t cleared = static_cast<int32_t>(lines.size());
  lines.emplace_back("%A =");
  lines.emplace_back("%B = @LEN(%B)");
  lines.emplace_back("%C = done");
  // By this line the line buffer that held %B has been loaded with a short line.
  const int32_t done = static_cast<int32_t>(lines.size());
  lines.emplace_back("%D = end");

  Script s(lines);
  std::vector<uint64_t> atLine(lines.size());
  s.host.onMessages = [&](cv::Interp& in) {
    atLine[static_cast<size_t>(in.lineNumber)] = ResidentBytes();
  };
  const uint64_t before = ResidentBytes();
  s.Run();
  ASSERT_EQ(s.in.errorCode, 0);
  ASSERT_EQ(s.host.boxes.size(), 1u);
  EXPECT_EQ(s.host.boxes[0].text, "100000000");
  EXPECT_EQ(s.Var('B'), "100000000");
  EXPECT_EQ(s.Var('C'), "done");
  // The measure sees the values while they are held.
  EXPECT_GT(atLine[static_cast<size_t>(copied)], before + 90 * kMiB);
  EXPECT_GT(atLine[static_cast<size_t>(cleared)], before + 190 * kMiB);
  const uint64_t after = atLine[static_cast<size_t>(done)];
  EXPECT_LT(after, before + 10 * kMiB) << "held " << (after - before) / kMiB << " MiB more";
  EXPECT_LT(s.in.cursor.line.capacity(), kMiB);
  EXPECT_LT(s.Var('A').capacity(), kMiB);
  EXPECT_LT(s.Var('B').capacity(), kMiB);
}

}  // namespace
}  // namespace cvtest
