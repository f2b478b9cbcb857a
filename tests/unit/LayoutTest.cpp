// The layout of the one-line prompt as a function of the screen resolution and the
// window frame, and the design-size scale it uses.
#include <gtest/gtest.h>

#include "win/Layout.h"

namespace {

using cv::win::Box;
using cv::win::LayoutInputDialog;
using cv::win::Scale;

TEST(Layout, ScaleUnitIsPixelsPerInchOverTwelve) {
  struct Case {
    int ppi;
    int unit;
    int size75;
    int size270;
  };
  const Case cases[] = {
      {96, 8, 75, 270}, {120, 10, 93, 337}, {144, 12, 112, 405},
      {72, 6, 56, 202}, {100, 8, 75, 270},  {192, 16, 150, 540},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppi);
    const Scale s = Scale::FromPixelsPerInch(c.ppi);
    EXPECT_EQ(s.unit, c.unit);
    EXPECT_EQ(s(75), c.size75);
    EXPECT_EQ(s(270), c.size270);
  }
}

TEST(Layout, PromptAtNinetySixPixelsPerInchUsesTheDesignSizes) {
  // A frame of 6 by 25 pixels (dialog border and caption) on a 1024 x 768 screen.
  const auto l = LayoutInputDialog(96, 6, 25, 1024, 768);
  EXPECT_EQ(l.clientWidth, 270);
  EXPECT_EQ(l.clientHeight, 98);
  EXPECT_EQ(l.window, (Box{374, 322, 276, 123}));
  EXPECT_EQ(l.labelLeft, 12);
  EXPECT_EQ(l.labelTop, 12);
  EXPECT_EQ(l.edit, (Box{12, 32, 244, 21}));
  // OK: half the outer width (138) - 75 - 3; Cancel: 138 + 3.
  EXPECT_EQ(l.ok, (Box{60, 64, 75, 24}));
  EXPECT_EQ(l.cancel, (Box{141, 64, 75, 24}));
}

TEST(Layout, PromptAtOneHundredTwentyPixelsPerInch) {
  const auto l = LayoutInputDialog(120, 8, 30, 1280, 1024);
  EXPECT_EQ(l.clientWidth, 337);
  EXPECT_EQ(l.clientHeight, 122);
  EXPECT_EQ(l.window, (Box{(1280 - 345) / 2, (1024 - 152) / 2, 345, 152}));
  EXPECT_EQ(l.labelLeft, 15);
  EXPECT_EQ(l.labelTop, 15);
  EXPECT_EQ(l.edit, (Box{15, 40, 305, 26}));
  EXPECT_EQ(l.ok, (Box{345 / 2 - 93 - 3, 80, 93, 30}));
  EXPECT_EQ(l.cancel, (Box{345 / 2 + 3, 80, 93, 30}));
}

TEST(Layout, ButtonGapIsNotScaledAndFollowsTheOuterWidth) {
  for (int ppi : {72, 96, 120, 144, 168, 192}) {
    for (int frame : {0, 6, 7, 10}) {
      SCOPED_TRACE(testing::Message() << ppi << " ppi, frame " << frame);
      const auto l = LayoutInputDialog(ppi, frame, 20, 800, 600);
      const int half = l.window.width / 2;
      EXPECT_EQ(l.window.width, l.clientWidth + frame);
      EXPECT_EQ(l.ok.left + l.ok.width + 3, half);
      EXPECT_EQ(l.cancel.left - 3, half);
      EXPECT_EQ(l.ok.top, l.cancel.top);
      EXPECT_EQ(l.ok.width, l.cancel.width);
    }
  }
}

TEST(Layout, PromptIsCentredOnTheScreen) {
  const auto l = LayoutInputDialog(96, 6, 25, 1920, 1080);
  EXPECT_EQ(l.window.left, (1920 - 276) / 2);
  EXPECT_EQ(l.window.top, (1080 - 123) / 2);
  // A screen smaller than the prompt puts it partly off the top left.
  const auto tiny = LayoutInputDialog(96, 6, 25, 200, 100);
  EXPECT_LT(tiny.window.left, 0);
  EXPECT_LT(tiny.window.top, 0);
}

}  // namespace
