// The number conversions keep the runtime's syntax ("." inside, the given separator
// outside) whatever decimal point the C library's locale (LC_NUMERIC) has.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "interp/NumberFormat.h"

namespace cvtest {
namespace {

// Switches LC_NUMERIC to the first locale that is there and has "," as its decimal
// point, and back to "C" at the end.
class CommaLocale {
 public:
  CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE", "German_Germany.1252", "German", "fr_FR"}) {
      if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
        active_ = true;
        return;
      }
    }
    std::setlocale(LC_NUMERIC, "C");
  }
  ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
  bool Active() const { return active_; }

 private:
  bool active_ = false;
};

TEST(NumberFormatLocale, ConversionsIgnoreTheCLocalesDecimalPoint) {
  CommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma on this system";

  double v = 0;
  ASSERT_TRUE(cv::ParseFixedPoint("2.5e3", v));
  EXPECT_EQ(v, 2500.0);
  ASSERT_TRUE(cv::ParseFixedPoint("0.125", v));
  EXPECT_EQ(v, 0.125);
  ASSERT_TRUE(cv::ParseFloatingPoint("3;75", ';', v));
  EXPECT_EQ(v, 3.75);

  EXPECT_EQ(cv::FormatGeneral(1.0 / 3.0, 15, '.'), "0.333333333333333");
  EXPECT_EQ(cv::FormatGeneral(1.5e20, 15, '.'), "1.5E20");
  std::string out;
  ASSERT_TRUE(cv::FormatFixed(2.675, ".2", '.', out));
  EXPECT_EQ(out, "2.67");  // 2.675 is a little less than 2.675 as a double
  ASSERT_TRUE(cv::FormatFixed(0.125, ".2", ';', out));
  EXPECT_EQ(out, "0;13");  // an exact tie rounds away from zero
}

}  // namespace
}  // namespace cvtest
