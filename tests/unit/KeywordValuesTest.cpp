// Keyword rows that carry a value: a word's value only where the word selects a keyword.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "interp/Keywords.h"

namespace {

enum class Speed : uint8_t { None, Fast, Faster, Slow };
constexpr auto kSpeeds = cv::MakeKeywords<Speed, int32_t>(
    "FASTERSLOW", {{1, Speed::Fast, "FAST", 10}, {7, Speed::Slow, "SLOW", -3}});
// A row whose word occurs inside an earlier one keeps its own position.
constexpr auto kInner = cv::MakeKeywords<Speed, uint32_t>(
    "FASTERFASTER", {{1, Speed::Faster, "FASTER", 7}, {3, Speed::Fast, "STER", 9}});

TEST(KeywordValues, TheWordsRowGivesItsValue) {
  struct Case {
    const char* word;
    Speed id;
    std::optional<int32_t> value;
  };
  const std::vector<Case> cases = {
      {"FAST", Speed::Fast, 10},
      {"f", Speed::Fast, 10},
      {"Faster", Speed::Fast, 10},
      {"slow", Speed::Slow, -3},
      {"SL", Speed::Slow, -3},
      {"ER", Speed::None, std::nullopt},
      {"LOW", Speed::None, std::nullopt},
      {"", Speed::None, std::nullopt},
      {"QUICK", Speed::None, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(kSpeeds.Find(c.word), c.id);
    EXPECT_EQ(kSpeeds.FindValue(c.word), c.value);
  }
  EXPECT_EQ(kInner.FindValue("faster"), 7u);
  EXPECT_EQ(kInner.FindValue("STER"), 9u);
  EXPECT_EQ(kInner.ValueAt(3), 9u);
  EXPECT_EQ(kInner.ValueAt(2), std::nullopt);
  EXPECT_EQ(kInner.ValueAt(0), std::nullopt);
  EXPECT_EQ(kInner.ValueAt(-1), std::nullopt);
  EXPECT_EQ(kInner.ValueAt(13), std::nullopt);
  static_assert(kSpeeds.FindValue("SLOW") == -3, "built and read at compile time");
}

}  // namespace
