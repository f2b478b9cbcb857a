// The owners of the window layer, UniqueHandle and ComPtr: one owner each, closed or
// released exactly once, moved but never copied.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "win/ComPtr.h"
#include "win/UniqueHandle.h"

namespace {

// Every handle the fake traits close, in order. It is a global because Close is static and gets no
// object; the fixture clears it before each test, so each test sees only its own closes.
std::vector<int> closed;

// UniqueHandle uses Invalid() as the empty value. With -1 here, a handle built from -1 counts as
// empty and closes nothing, as EmptyHandleClosesNothing checks.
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

// A copy would leave two owners of one handle, which would then close it twice. The conversion
// check makes sure the raw value can only be reached through get().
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

// The moved-from handle must be left empty, or its destructor would close 3 a second time.
// Assigning over c closes c's old 4 before taking 3, which gives the order {4, 3}.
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

// reset(2) closes the 1 it held. release() hands 2 out without closing it, so the later reset() on
// an empty handle adds nothing and closed stays {1}.
TEST_F(UniqueHandleTest, ResetAndRelease) {
  FakeHandle h(1);
  h.reset(2);
  EXPECT_EQ(closed, (std::vector<int>{1}));
  EXPECT_EQ(h.release(), 2);
  EXPECT_FALSE(static_cast<bool>(h));
  h.reset();
  EXPECT_EQ(closed, (std::vector<int>{1}));
}

// An interface that records each of its releases by its name.
std::vector<char> released;

// There is no reference count: Release only records the name, so every call the pointer makes
// shows up once in released.
struct FakeInterface {
  char name;
  unsigned long Release() {
    released.push_back(name);
    return 0;
  }
};
using FakePtr = cv::win::ComPtr<FakeInterface>;

static_assert(!std::is_copy_constructible_v<FakePtr>);
static_assert(!std::is_copy_assignable_v<FakePtr>);
static_assert(std::is_nothrow_move_constructible_v<FakePtr>);
static_assert(!std::is_convertible_v<FakePtr, FakeInterface*>);

class ComPtrTest : public testing::Test {
 protected:
  void SetUp() override { released.clear(); }
  // The fixture owns the three interfaces, so they outlive every pointer a test makes from them.
  FakeInterface a{'a'}, b{'b'}, c{'c'};
};

TEST_F(ComPtrTest, ReleasesOnceAtTheEndOfItsScope) {
  {
    FakePtr p(&a);
    EXPECT_TRUE(static_cast<bool>(p));
    EXPECT_EQ(p.get(), &a);
    EXPECT_EQ(p->name, 'a');
  }
  { FakePtr none; }
  EXPECT_EQ(released, (std::vector<char>{'a'}));
}

TEST_F(ComPtrTest, MoveTransfersTheReference) {
  {
    FakePtr first(&a);
    FakePtr second(std::move(first));
    EXPECT_FALSE(static_cast<bool>(first));
    FakePtr third(&b);
    third = std::move(second);  // releases b, takes a
    EXPECT_EQ(released, (std::vector<char>{'b'}));
    EXPECT_EQ(third.get(), &a);
  }
  EXPECT_EQ(released, (std::vector<char>{'b', 'a'}));
}

// The place handed to a call that creates a reference releases the one held before, and
// the new one is released at the end.
TEST_F(ComPtrTest, PutReleasesWhatWasHeld) {
  {
    FakePtr p(&a);
    *p.put() = &b;
    EXPECT_EQ(released, (std::vector<char>{'a'}));
    *static_cast<FakeInterface**>(static_cast<void*>(p.putVoid())) = &c;
    EXPECT_EQ(released, (std::vector<char>{'a', 'b'}));
    EXPECT_EQ(p.get(), &c);
  }
  EXPECT_EQ(released, (std::vector<char>{'a', 'b', 'c'}));
}

TEST_F(ComPtrTest, ResetAndRelease) {
  FakePtr p(&a);
  p.reset(&b);
  EXPECT_EQ(released, (std::vector<char>{'a'}));
  EXPECT_EQ(p.release(), &b);
  EXPECT_FALSE(static_cast<bool>(p));
  p.reset();
  EXPECT_EQ(released, (std::vector<char>{'a'}));
}

}  // namespace
