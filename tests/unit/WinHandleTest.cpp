// UniqueHandle: one owner, closed exactly once, moved but never copied.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "win/UniqueHandle.h"

namespace {

std::vector<int> closed;

struct FakeTraits {
  using Handle = int;
  static Handle Invalid() noexcept { return -1; }
  static void Close(Handle h) noexcept { closed.push_back(h); }
};
using FakeHandle = cv::win::UniqueHandle<FakeTraits>;

class UniqueHandleTest : public testing::Test {
 protected:
  void SetUp() override { closed.clear(); }
};

static_assert(!std::is_copy_constructible_v<FakeHandle>);
static_assert(!std::is_copy_assignable_v<FakeHandle>);
static_assert(std::is_nothrow_move_constructible_v<FakeHandle>);
static_assert(!std::is_convertible_v<FakeHandle, int>);

TEST_F(UniqueHandleTest, ClosesOnceAtTheEndOfItsScope) {
  {
    FakeHandle h(7);
    EXPECT_TRUE(static_cast<bool>(h));
    EXPECT_EQ(h.get(), 7);
  }
  EXPECT_EQ(closed, (std::vector<int>{7}));
}

TEST_F(UniqueHandleTest, EmptyHandleClosesNothing) {
  {
    FakeHandle h;
    EXPECT_FALSE(static_cast<bool>(h));
  }
  { FakeHandle h(-1); }
  EXPECT_TRUE(closed.empty());
}

TEST_F(UniqueHandleTest, MoveTransfersOwnership) {
  {
    FakeHandle a(3);
    FakeHandle b(std::move(a));
    EXPECT_FALSE(static_cast<bool>(a));
    EXPECT_EQ(b.get(), 3);
    FakeHandle c(4);
    c = std::move(b);  // closes 4, takes 3
    EXPECT_EQ(closed, (std::vector<int>{4}));
    EXPECT_EQ(c.get(), 3);
  }
  EXPECT_EQ(closed, (std::vector<int>{4, 3}));
}

TEST_F(UniqueHandleTest, ResetAndRelease) {
  FakeHandle h(1);
  h.reset(2);
  EXPECT_EQ(closed, (std::vector<int>{1}));
  EXPECT_EQ(h.release(), 2);
  EXPECT_FALSE(static_cast<bool>(h));
  h.reset();
  EXPECT_EQ(closed, (std::vector<int>{1}));
}

}  // namespace
