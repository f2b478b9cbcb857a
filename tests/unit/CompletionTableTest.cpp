// The table of requests awaited by WINDOW CLOSE: a completion marks only the request it
// belongs to, however many requests came between it and its late arrival.
#include <gtest/gtest.h>

#include <set>

#include "desktop/CompletionTable.h"

namespace {

using cv::desktop::CompletionTable;

TEST(CompletionTable, LateCompletionMarksNoLaterRequest) {
  // A wait ends without its completion (the window went away); `between` requests are
  // then made and completed in the usual way; the late completion arrives while a new
  // request is awaited.
  for (int between : {0, 1, 30, 31, 32, 33, 63, 64, 100}) {
    SCOPED_TRACE(between);
    CompletionTable table;
    const uintptr_t abandoned = table.Begin();
    table.Forget(abandoned);
    for (int i = 0; i < between; ++i) {
      const uintptr_t id = table.Begin();
      table.Complete(id);
      EXPECT_TRUE(table.Done(id));
      table.Forget(id);
    }
    const uintptr_t waiting = table.Begin();
    table.Complete(abandoned);
    EXPECT_FALSE(table.Done(waiting));
    EXPECT_FALSE(table.Done(abandoned));
    table.Complete(waiting);
    EXPECT_TRUE(table.Done(waiting));
    table.Forget(waiting);
    EXPECT_EQ(table.Awaited(), 0u);
  }
}

TEST(CompletionTable, NestedWaitsAreMarkedApart) {
  CompletionTable table;
  const uintptr_t outer = table.Begin();
  const uintptr_t inner = table.Begin();
  EXPECT_NE(outer, inner);
  table.Complete(inner);
  EXPECT_TRUE(table.Done(inner));
  EXPECT_FALSE(table.Done(outer));
  table.Forget(inner);
  EXPECT_FALSE(table.Done(inner));
  table.Complete(outer);
  EXPECT_TRUE(table.Done(outer));
  table.Forget(outer);
  EXPECT_EQ(table.Awaited(), 0u);
}

TEST(CompletionTable, IdsAreNeverReused) {
  CompletionTable table;
  std::set<uintptr_t> seen;
  for (int i = 0; i < 1000; ++i) {
    const uintptr_t id = table.Begin();
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(seen.insert(id).second) << id;
    table.Forget(id);
  }
}

}  // namespace
