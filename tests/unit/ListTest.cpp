// String lists: block storage, the pointer rules of every LIST operation, list
// references, and the list functions, on slot lists and on a stand-in dialog element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "TestHost.h"
#include "commands/Lists.h"
#include "commands/SlotList.h"
#include "commands/StringList.h"

namespace cvtest {
namespace {

using Items = std::vector<std::string>;

// A list box element as the Windows layer will offer it: the selection is the pointer
// (-1 none); advancing past the last item clears the selection.
class FakeElement final : public cv::ListTarget {
 public:
  Items items;
  int32_t selected = -1;
  int selections = 0;  // how often the pointer was set

  bool IsSlot() const override { return false; }
  bool Sorted() const override { return false; }
  int32_t Count() const override { return static_cast<int32_t>(items.size()); }
  int32_t Pointer() const override { return selected; }
  // Counts each call, then keeps only an index that names an item: with three items, SetPointer(3)
  // and SetPointer(-5) both leave the selection at -1.
  void SetPointer(int32_t p) override {
    ++selections;
    selected = p >= 0 && p < Count() ? p : -1;
  }
  // Copies the item into the caller's scratch string and returns a view of that copy, so the view
  // stays valid only while the scratch lives; the index is not checked and must name an item.
  std::string_view Item(int32_t index, std::string& scratch) const override {
    scratch = items[static_cast<size_t>(index)];
    return scratch;
  }
  // Moves the selection one item on and clears it after the last: with three items, 2 becomes -1,
  // while -1 becomes 0.
  void Advance() override { selected = selected + 1 < Count() ? selected + 1 : -1; }
  void Add(std::string_view text) override { items.emplace_back(text); }
  // With no selection the text is appended; otherwise it goes before the selected item, so the
  // selection index now names the new text: {a, b} with selection 1 gives {a, x, b}, selection
  // still 1.
  bool Insert(std::string_view text) override {
    if (selected < 0)
      items.emplace_back(text);
    else
      items.insert(items.begin() + selected, std::string(text));
    return true;
  }
  // Writes over the selected item; nothing here checks the index, so the selection must name an
  // item.
  bool Replace(std::string_view text) override {
    items[static_cast<size_t>(selected)] = std::string(text);
    return true;
  }
  // Removes the selected item, then keeps the selection on an item: an emptied list gets -1, and
  // deleting the last item moves it back one, so {a, b} with selection 1 ends as {a} with
  // selection 0.
  void Delete() override {
    items.erase(items.begin() + selected);
    if (items.empty())
      selected = -1;
    else if (selected >= Count())
      selected = Count() - 1;
  }
  void Clear() override {
    items.clear();
    selected = -1;
  }
};

// Returns the items of a slot in stored order; an empty slot and a slot whose target is not a
// SlotList both give an empty vector, so these cases cannot be told apart from an empty list here.
Items SlotItems(const cv::Interp& in, int slot) {
  Items out;
  auto* list = dynamic_cast<cv::SlotList*>(in.listSlots[static_cast<size_t>(slot)].get());
  if (list) list->Items().ForEach([&](const std::string& s) { out.push_back(s); });
  return out;
}

// A script whose slot 1 holds the given list before the lines run.
std::unique_ptr<Script> WithList(const Items& items, bool sorted, int32_t pointer,
                                 std::vector<std::string> lines) {
  // Only builds the script; the caller runs it. Items go in through Add, so a sorted list orders
  // them and drops texts equal under the host's comparison, and the pointer is set last, after
  // every item is in.
  auto s = std::make_unique<Script>(std::move(lines));
  s->in.listSlots[1] = cv::MakeSlotList(s->host, sorted);
  for (const auto& item : items) s->in.listSlots[1]->Add(item);
  s->in.listSlots[1]->SetPointer(pointer);
  return s;
}

// ---------------------------------------------------------------------------
// Block storage against a plain vector.
// ---------------------------------------------------------------------------

TEST(StringList, RandomInsertionsAndRemovalsMatchAVector) {
  struct Case {
    int operations;
    int insertShare;  // of 10
  };
  const std::vector<Case> cases = {{200, 10}, {5000, 7}, {20000, 6}, {20000, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operations);
    // Seeding from the case's numbers makes each case repeat the same sequence of operations on
    // every run.
    std::mt19937 rng(static_cast<uint32_t>(c.operations * 31 + c.insertShare));
    cv::StringList list;
    Items ref;
    for (int k = 0; k < c.operations; ++k) {
      // An empty list always takes an insertion, so the removal branch always has an index below
      // ref.size() to draw.
      bool insert = ref.empty() || static_cast<int>(rng() % 10) < c.insertShare;
      if (insert) {
        // The position runs from 0 to size inclusive, so insertion at the end is tested too; the
        // texts "t0", "t1", ... are all distinct, so any misplaced item shows.
        size_t at = rng() % (ref.size() + 1);
        std::string text = "t" + std::to_string(k);
        list.Insert(at, text);
        ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), text);
      } else {
        size_t at = rng() % ref.size();
        list.Erase(at);
        ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
    // Both indexed access and the ForEach walk are compared with the vector, as they read the
    // storage by different paths.
    ASSERT_EQ(list.size(), ref.size());
    for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(list[i], ref[i]) << i;
    Items walked;
    list.ForEach([&](const std::string& s) { walked.push_back(s); });
    EXPECT_EQ(walked, ref);
  }
}

TEST(StringList, SortedAddsKeepOrderAndDropEqualTexts) {
  struct Case {
    int words;
    int distinct;
  };
  const std::vector<Case> cases = {{10, 10}, {3000, 700}, {20000, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    TestHost host;
    cv::SlotList list(host, true);
    std::mt19937 rng(static_cast<uint32_t>(c.words));
    std::vector<std::string> added;
    for (int k = 0; k < c.words; ++k) {
      // Only `distinct` different words exist, and about half are turned to upper case, so most
      // additions repeat an existing text in one spelling or the other.
      std::string w = "w" + std::to_string(rng() % static_cast<uint32_t>(c.distinct));
      if (rng() % 2) std::transform(w.begin(), w.end(), w.begin(), ::toupper);
      list.Add(w);
      added.push_back(w);
    }
    // The expected list: the first spelling of every text, in the host's order.
    std::vector<std::string> expect;
    // The first spelling added wins: a later "W12" after "w12" compares equal under CompareText
    // and is not kept.
    for (const auto& w : added) {
      bool seen = std::any_of(expect.begin(), expect.end(),
                              [&](const std::string& e) { return host.CompareText(e, w) == 0; });
      if (!seen) expect.push_back(w);
    }
    std::sort(expect.begin(), expect.end(), [&](const std::string& a, const std::string& b) {
      return host.CompareText(a, b) < 0;
    });
    Items got;
    list.Items().ForEach([&](const std::string& s) { got.push_back(s); });
    EXPECT_EQ(got, expect);
  }
}

TEST(HostDefaults, CompareTextIgnoresAsciiCaseAndOrdersByByteCode) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // The '_' cases show letters are compared as lower case: '_' lies between 'Z' and 'a' in byte
  // code, yet "Z" sorts after "_" and "a" after it.
  const std::vector<Case> cases = {
      {"a", "A", 0},  {"abc", "ABD", -1}, {"b", "A", 1}, {"", "a", -1},
      {"ab", "a", 1}, {"_", "a", -1},     {"Z", "_", 1}, {"a1", "A1", 0},
  };
  TestHost host;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    int r = host.CompareText(c.a, c.b);
    // Only the sign of the result is fixed, so any negative or positive value is first mapped to
    // -1 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

TEST(SplitLines, LineEndsAreCrLfCrOrLf) {
  struct Case {
    std::string text;
    Items lines;
  };
  // A final line end adds no empty line, while each line end in a row does: "a\n\r" gives "a" and
  // "", as LF ends "a" and the lone CR ends an empty line; "a\r\r\n" ends "a" at the CR and an
  // empty line at the CR LF pair.
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n", {""}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
      {"a\r\r\n", {"a", ""}},
  };
  for (const auto& c : cases) {
    Items got;
    cv::SplitLines(c.text, got);
    EXPECT_EQ(got, c.lines) << testing::PrintToString(c.text);
  }
}

// ---------------------------------------------------------------------------
// LIST operations on slot 1: items and pointer before and after.
// ---------------------------------------------------------------------------

struct OpCase {
  const char* line;
  Items before;
  bool sorted;
  int32_t pointer;
  Items after;
  int32_t pointerAfter;
  int32_t error;
  bool unexpected = false;
};

void RunOpCases(const std::vector<OpCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " pointer " + std::to_string(c.pointer));
    // The second line shows a box only if the run went on past the LIST line, which is what the
    // box count below checks.
    auto s = WithList(c.before, c.sorted, c.pointer, {c.line, "INFO next line"});
    s->Run();
    EXPECT_EQ(s->in.errorCode, c.error);
    EXPECT_EQ(s->in.unexpectedError, c.unexpected);
    ASSERT_TRUE(s->in.listSlots[1]);
    EXPECT_EQ(SlotItems(s->in, 1), c.after);
    EXPECT_EQ(s->in.listSlots[1]->Pointer(), c.pointerAfter);
    // An error or a refusal ends the run at the line; otherwise the next line runs.
    EXPECT_EQ(s->host.boxes.size(), c.error == 0 && !c.unexpected ? 1u : 0u);
    if (c.unexpected) {
      // The LIST line is the first line, and lineNumber is zero-based.
      EXPECT_EQ(s->in.lineNumber, 0);
    }
  }
}

TEST(ListOperations, AddPutInsert) {
  // ADD never moves the pointer, and on a sorted list a case-equal text is dropped; PUT replaces
  // the item at the pointer and appends when the pointer equals the count; on a sorted list PUT
  // works only in that appending case, and INSERT is always refused, as is INSERT past the end.
  RunOpCases({
      {"LIST 1,ADD,c", {"a", "b"}, false, 1, {"a", "b", "c"}, 1, 0},
      {"LIST 1,ADD,a", {"a"}, false, 0, {"a", "a"}, 0, 0},
      {"LIST 1,ADD", {"a"}, false, 0, {"a", ""}, 0, 0},
      {"LIST 1,ADD,a", {"A", "b"}, true, 1, {"A", "b"}, 1, 0},
      {"LIST 1,ADD,B", {"A", "b"}, true, 0, {"A", "b"}, 0, 0},
      {"LIST 1,ADD,Ab", {"A", "b"}, true, 0, {"A", "Ab", "b"}, 0, 0},
      {"LIST 1,ADD,c", {"b", "A"}, true, 5, {"A", "b", "c"}, 5, 0},
      {"LIST 1,PUT,x", {"a", "b"}, false, 1, {"a", "x"}, 1, 0},
      {"LIST 1,PUT,x", {"a", "b"}, false, 2, {"a", "b", "x"}, 2, 0},
      {"LIST 1,PUT,x", {}, false, 0, {"x"}, 0, 0},
      {"LIST 1,PUT,a", {"B"}, true, 1, {"a", "B"}, 1, 0},
      {"LIST 1,PUT,x", {"a", "b"}, true, 0, {"a", "b"}, 0, 0, true},
      {"LIST 1,INSERT,x", {"a", "b"}, false, 1, {"a", "x", "b"}, 1, 0},
      {"LIST 1,INSERT,x", {"a", "b"}, false, 0, {"x", "a", "b"}, 0, 0},
      {"LIST 1,INSERT,x", {"a", "b"}, false, 2, {"a", "b", "x"}, 2, 0},
      {"LIST 1,INSERT,x", {}, false, 0, {"x"}, 0, 0},
      {"LIST 1,INSERT,x", {"a", "b"}, false, 3, {"a", "b"}, 3, 0, true},
      {"LIST 1,INSERT,x", {"a", "b"}, true, 0, {"a", "b"}, 0, 0, true},
  });
}

TEST(ListOperations, DeleteClearSeek) {
  // DELETE of the last item moves the pointer back one; DELETE or SEEK where no item exists gives
  // error 19 and keeps the pointer; CLEAR sets the pointer to 0, and SEEK without a number goes to
  // item 0.
  RunOpCases({
      {"LIST 1,DELETE", {"a", "b", "c"}, false, 1, {"a", "c"}, 1, 0},
      {"LIST 1,DELETE", {"a", "b", "c"}, false, 0, {"b", "c"}, 0, 0},
      {"LIST 1,DELETE", {"a", "b", "c"}, false, 2, {"a", "b"}, 1, 0},
      {"LIST 1,DELETE", {"a"}, false, 0, {}, 0, 0},
      {"LIST 1,DELETE", {"a", "b"}, false, 2, {"a", "b"}, 2, 19},
      {"LIST 1,DELETE", {}, false, 0, {}, 0, 19},
      {"LIST 1,DELETE", {"a", "B", "c"}, true, 2, {"a", "B"}, 1, 0},
      {"LIST 1,CLEAR", {"a", "b"}, false, 1, {}, 0, 0},
      {"LIST 1,CLEAR", {}, false, 4, {}, 0, 0},
      {"LIST 1,SEEK,2", {"a", "b", "c"}, false, 0, {"a", "b", "c"}, 2, 0},
      {"LIST 1,SEEK", {"a", "b", "c"}, false, 2, {"a", "b", "c"}, 0, 0},
      {"LIST 1,SEEK,3", {"a", "b", "c"}, false, 1, {"a", "b", "c"}, 1, 19},
      {"LIST 1,SEEK,-1", {"a", "b", "c"}, false, 1, {"a", "b", "c"}, 1, 19},
      {"LIST 1,SEEK,x", {"a", "b", "c"}, false, 1, {"a", "b", "c"}, 1, 19},
      {"LIST 1,SEEK,0", {}, false, 0, {}, 0, 19},
  });
}

TEST(ListOperations, AssignLoadTextAndWords) {
  // ASSIGN from its own slot leaves the list empty; the remaining cases fix which operation words
  // act: CLEA and lower-case add do, while EATE, A, ADDX and ad give error 4, and a missing word
  // gives error 2.
  RunOpCases({
      {"LIST 1,ASSIGN,1", {"a", "b"}, false, 1, {}, 0, 0},
      {"LIST 1,ASSIGN,2", {"a", "b"}, false, 1, {"a", "b"}, 1, 4},
      {"LIST 1,ASSIGN", {"a", "b"}, false, 1, {"a", "b"}, 1, 4},
      {"LIST 1,ASSIGN,x", {"a", "b"}, false, 1, {"a", "b"}, 1, 4},
      {"LIST 1,LOADTEXT", {"a", "b"}, false, 1, {}, 0, 0},
      {"LIST 1,CREATE", {"a"}, false, 0, {"a"}, 0, 4},
      {"LIST 1,CLEA", {"a"}, false, 0, {}, 0, 0},
      {"LIST 1,EATE", {"a"}, false, 0, {"a"}, 0, 4},
      {"LIST 1,A", {"a"}, false, 0, {"a"}, 0, 4},
      {"LIST 1,ADDX,b", {"a"}, false, 0, {"a"}, 0, 4},
      {"LIST 1,", {"a"}, false, 0, {"a"}, 0, 2},
      {"LIST 1,add,b", {"a"}, false, 0, {"a", "b"}, 0, 0},
      {"LIST 1,ad,b", {"a"}, false, 0, {"a"}, 0, 4},
  });
}

TEST(ListOperations, AssignCopiesInTheSourceOrderByTheTargetsAddRule) {
  struct Case {
    Items source;
    bool targetSorted;
    Items expect;
  };
  const std::vector<Case> cases = {
      {{"b", "A", "a", "c"}, false, {"b", "A", "a", "c"}},
      {{"b", "A", "a", "c"}, true, {"A", "b", "c"}},
      {{}, false, {}},
  };
  for (const auto& c : cases) {
    // The target holds "old" before the ASSIGN, so the empty result in the last case shows its
    // items were replaced, not added to.
    auto s = WithList({"old"}, c.targetSorted, 0, {"LIST 1,ASSIGN,2"});
    s->in.listSlots[2] = cv::MakeSlotList(s->host, false);
    for (const auto& item : c.source) s->in.listSlots[2]->Add(item);
    s->in.listSlots[2]->SetPointer(1);
    s->in.listSlots[1]->SetPointer(0);
    s->Run();
    EXPECT_EQ(s->in.errorCode, 0);
    EXPECT_EQ(SlotItems(s->in, 1), c.expect);
    // Neither list's pointer moves: the target stays at 0 and the source at 1, and the source
    // items stay as they were.
    EXPECT_EQ(s->in.listSlots[1]->Pointer(), 0);
    EXPECT_EQ(SlotItems(s->in, 2), c.source);
    EXPECT_EQ(s->in.listSlots[2]->Pointer(), 1);
  }
}

TEST(ListCommand, SlotsAndReferences) {
  struct Case {
    std::vector<std::string> lines;
    int32_t error;
    int slot;     // checked afterwards
    bool exists;  // whether the slot holds a list
    bool sorted;
  };
  // Slots run from 1 to 9; CREATE needs an empty slot and CLOSE a held one, and only the exact
  // word SORTED makes a sorted list, so SORTEDX still creates an unsorted list with no error.
  const std::vector<Case> cases = {
      {{"LIST 1,ADD,x"}, 4, 1, false, false},
      {{"LIST 1,CREATE", "LIST 1,ADD,x"}, 0, 1, true, false},
      {{"LIST 9,CREATE,sorted"}, 0, 9, true, true},
      {{"LIST 2,CREATE,SORTEDX"}, 0, 2, true, false},
      {{"LIST 3,CREATE", "LIST 3,CLOSE"}, 0, 3, false, false},
      {{"LIST 3,CREATE", "LIST 3,CLOSE", "LIST 3,CREATE,SORTED"}, 0, 3, true, true},
      {{"LIST 3,CLOSE"}, 4, 3, false, false},
      {{"LIST 0,CREATE"}, 4, 1, false, false},
      {{"LIST 10,CREATE"}, 4, 1, false, false},
      {{"LIST abc,CREATE"}, 4, 1, false, false},
      {{"LIST ,CREATE"}, 4, 1, false, false},
      {{"LIST 4"}, 2, 4, false, false},
      {{"LIST 4,BOGUS"}, 4, 4, false, false},
      {{"LIST 4,CREATE", "LIST 4,CREATE,SORTED"}, 4, 4, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    auto s = RunScript(c.lines);
    EXPECT_EQ(s->in.errorCode, c.error);
    // For a bad slot reference the test looks at slot 1, checking that nothing was created there
    // instead.
    auto& list = s->in.listSlots[static_cast<size_t>(c.slot)];
    EXPECT_EQ(static_cast<bool>(list), c.exists);
    if (list) {
      EXPECT_EQ(list->Sorted(), c.sorted);
      EXPECT_EQ(list->Pointer(), 0);
    }
  }
}

TEST(ListCommand, RefusalsEndTheRunWithoutTheErrorTrap) {
  struct Case {
    std::vector<std::string> lines;
    int32_t refusedLine;  // zero-based
    const char* report;
  };
  // ERRORTRAP is set, but a refused INSERT or PUT on a sorted list still ends the run: neither the
  // line after it nor the trap label's line shows a box. The unsorted case runs ADD a, PUT b at
  // pointer 0 giving {b}, then INSERT c giving {c, b}, a count of 2.
  const std::vector<Case> cases = {
      {{"OPTION ERRORTRAP,t", "LIST 1,CREATE,SORTED", "LIST 1,INSERT,a", "INFO after", ":t",
        "INFO trapped"},
       2,
       "Unexpected error\rat line   2"},
      {{"OPTION ERRORTRAP,t", "LIST 1,CREATE,SORTED", "LIST 1,ADD,a", "LIST 1,PUT,b", "INFO after",
        ":t", "INFO trapped"},
       3,
       "Unexpected error\rat line   3"},
      {{"LIST 1,CREATE", "LIST 1,ADD,a", "LIST 1,PUT,b", "LIST 1,INSERT,c", "%A = @COUNT(1)"},
       -1,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    auto s = RunScript(c.lines);
    EXPECT_EQ(s->in.unexpectedError, c.refusedLine >= 0);
    EXPECT_TRUE(s->host.boxes.empty());
    // The error trap is never entered, so no trapped error is recorded.
    EXPECT_EQ(s->in.trappedError, 0);
    if (c.refusedLine >= 0) {
      EXPECT_EQ(s->in.lineNumber, c.refusedLine);
      EXPECT_EQ(cv::UnexpectedErrorText(s->in), c.report);
    } else {
      EXPECT_EQ(s->Var('A'), "2");
    }
  }
}

TEST(ListCommand, EndOfRunReleasesEverySlot) {
  // Three slots are created, so exactly three are counted as held before they are released.
  auto s = RunScript({"LIST 1,CREATE", "LIST 5,CREATE", "LIST 9,CREATE,SORTED"});
  int held = 0;
  for (auto& slot : s->in.listSlots) held += slot ? 1 : 0;
  EXPECT_EQ(held, 3);
  cv::FreeScriptResources(s->in);
  for (auto& slot : s->in.listSlots) EXPECT_FALSE(slot);
}

TEST(ListCommand, LoadTextTakesQuotedLinesLiterally) {
  struct Case {
    std::vector<std::string> lines;
    Items items;
    std::string infoText;  // what the line after the block shows
  };
  // Lines starting with a quote are taken literally, without the quote; the first line that does
  // not start with one ends the block and runs as a command. An existing list is emptied first, a
  // leading space already ends the block, and a 1100-character line is kept as its first 1023
  // characters.
  const std::vector<Case> cases = {
      {{"LIST 1,CREATE", "LIST 1,LOADTEXT", "\"a %A", "\"@LEN(x)", "\"", "INFO after"},
       {"a %A", "@LEN(x)", ""},
       "after"},
      {{"LIST 1,CREATE", "LIST 1,ADD,old", "LIST 1,LOADTEXT", "INFO none"}, {}, "none"},
      {{"LIST 1,CREATE", "LIST 1,LOADTEXT", "\"x", "", "INFO @COUNT(1)"}, {"x"}, "1"},
      {{"LIST 1,CREATE", "LIST 1,LOADTEXT", " \"x", "INFO @COUNT(1)"}, {}, ""},
      {{"LIST 1,CREATE", "LIST 1,LOADTEXT", "\"" + std::string(1100, 'q'), "INFO end"},
       {std::string(1023, 'q')},
       "end"},
  };
  for (const auto& c : cases) {
    auto s = RunScript(c.lines);
    EXPECT_EQ(SlotItems(s->in, 1), c.items);
    // An empty infoText means the case checks no box.
    if (!c.infoText.empty()) {
      ASSERT_EQ(s->host.boxes.size(), 1u);
      EXPECT_EQ(s->host.boxes[0].text, c.infoText);
    }
  }
}

TEST(ListCommand, DesktopOperationsNeedAnInstalledHandler) {
  struct Case {
    const char* line;
    const char* name;
    cv::ListOp op;
  };
  // The short word WIN still reports under the full name "LIST WINLIST".
  const std::vector<Case> cases = {
      {"LIST 1,FILELIST,*.*", "LIST FILELIST", cv::ListOp::FileList},
      {"LIST 1,DROPFILES", "LIST DROPFILES", cv::ListOp::DropFiles},
      {"LIST 1,REGKEYS,HKCU,x", "LIST REGKEYS", cv::ListOp::RegKeys},
      {"LIST 1,REGVALS,HKCU,x", "LIST REGVALS", cv::ListOp::RegVals},
      {"LIST 1,COPY", "LIST COPY", cv::ListOp::Copy},
      {"LIST 1,PASTE", "LIST PASTE", cv::ListOp::Paste},
      {"LIST 1,WIN", "LIST WINLIST", cv::ListOp::WinList},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    {
      // With no handler installed the operation is reported by name in `unavailable` and the run
      // stops, so the following INFO shows no box.
      auto s = RunScript({"LIST 1,CREATE", c.line, "INFO after"});
      EXPECT_EQ(s->in.unavailable, c.name);
      EXPECT_TRUE(s->host.boxes.empty());
    }
    {
      Script s({"LIST 1,CREATE", c.line, "INFO @COUNT(1)"});
      // The handler adds one item read from the next parameter, so a count of 1 proves it ran once
      // against slot 1's list.
      ASSERT_TRUE(cv::InstallListOperation(
          s.in, c.op, [](cv::Interp& in, cv::ListTarget& list) { list.Add(cv::NextParam(in)); }));
      s.Run();
      EXPECT_TRUE(s.in.unavailable.empty());
      ASSERT_EQ(s.host.boxes.size(), 1u);
      EXPECT_EQ(s.host.boxes[0].text, "1");
    }
  }
}

// ---------------------------------------------------------------------------
// Files.
// ---------------------------------------------------------------------------

std::string TempPath(const std::string& name) { return testing::TempDir() + "cv_list_" + name; }

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(ListFiles, LoadFileReplacesTheItemsAndSaveFileWritesCrLf) {
  struct Case {
    std::string content;
    bool sorted;
    Items items;
    std::string saved;
  };
  // Loading ends lines at CR LF, lone CR or lone LF and replaces the old item; a sorted target
  // drops "a" after "A". Saving ends every item, the last included, with CR LF, and an empty list
  // writes an empty file.
  const std::vector<Case> cases = {
      {"b\r\nA\nc\ra", false, {"b", "A", "c", "a"}, "b\r\nA\r\nc\r\na\r\n"},
      {"b\r\nA\nc\ra\n", true, {"A", "b", "c"}, "A\r\nb\r\nc\r\n"},
      {"", false, {}, ""},
      {"\r\n\r\n", false, {"", ""}, "\r\n\r\n"},
  };
  int k = 0;
  for (const auto& c : cases) {
    const std::string in = TempPath("in" + std::to_string(k));
    const std::string out = TempPath("out" + std::to_string(k++));
    {
      std::ofstream f(in, std::ios::binary);
      f << c.content;
    }
    auto s = WithList({"old"}, c.sorted, 0,
                      {"LIST 1,SEEK,0", "LIST 1,LOADFILE," + in, "%A = @OK()",
                       "LIST 1,SAVEFILE," + out, "%B = @OK()"});
    s->Run();
    EXPECT_EQ(s->in.errorCode, 0);
    EXPECT_EQ(SlotItems(s->in, 1), c.items);
    EXPECT_EQ(s->Var('A'), "1");
    EXPECT_EQ(s->Var('B'), "1");
    EXPECT_EQ(ReadFile(out), c.saved);
    std::remove(in.c_str());
    std::remove(out.c_str());
  }
}

// Loading many lines into a sorted list keeps, of texts that differ only in letter case,
// the one that comes first in the file, as adding the lines one by one does.  More
// than 16 lines: a sort that is not stable keeps either one there.
TEST(ListFiles, SortedLoadKeepsTheFirstOfEqualTexts) {
  constexpr int kWords = 24;
  // Builds "itema", "itemb", ... for word 0, 1, ..., or the same text in upper case.
  auto variant = [](int word, bool upper) {
    std::string text = "item";
    text += static_cast<char>('a' + word);
    return upper ? cv::UpperAscii(text) : text;
  };
  // Every third word comes first in upper case; the two passes run in different orders.
  std::string content;
  for (int k = 0; k < kWords; ++k) {
    // 7 and 24 share no factor, so k * 7 % 24 visits each of the 24 words once, in a shuffled
    // order; the second pass does the same with 5 and writes each word in the other case.
    int word = k * 7 % kWords;
    content += variant(word, word % 3 == 0) + "\r\n";
  }
  for (int k = 0; k < kWords; ++k) {
    int word = k * 5 % kWords;
    content += variant(word, word % 3 != 0) + "\r\n";
  }
  Items want;
  // The expected list holds the spelling from the first pass, in letter order, as case is ignored
  // when sorting: "ITEMA" comes before "itemb".
  for (int word = 0; word < kWords; ++word) want.push_back(variant(word, word % 3 == 0));

  const std::string in = TempPath("sorted_many");
  {
    std::ofstream f(in, std::ios::binary);
    f << content;
  }
  auto s = WithList({}, true, 0, {"LIST 1,LOADFILE," + in});
  s->Run();
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(SlotItems(s->in, 1), want);
  std::remove(in.c_str());
}

TEST(ListFiles, FailuresReportThroughOkFlagAndChangeNothing) {
  struct Case {
    std::string line;
  };
  // A file in a directory that does not exist, for reading and for writing, and a load with no
  // file name at all.
  const std::vector<Case> cases = {
      {"LIST 1,LOADFILE," + TempPath("missing/none.txt")},
      {"LIST 1,SAVEFILE," + TempPath("missing/none.txt")},
      {"LIST 1,LOADFILE,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = WithList({"a", "b", "c"}, false, 2, {c.line});
    s->Run();
    // The failure shows only in the OK flag; the items and the pointer at 2 stay as they were.
    EXPECT_FALSE(s->in.okFlag);
    EXPECT_EQ(SlotItems(s->in, 1), (Items{"a", "b", "c"}));
    EXPECT_EQ(s->in.listSlots[1]->Pointer(), 2);
  }
}

TEST(ListFiles, LoadFileNamesResolveAgainstTheScriptDirectory) {
  const std::string dir = testing::TempDir();
  const std::string path = dir + "cv_list_rel.txt";
  {
    std::ofstream f(path, std::ios::binary);
    f << "one\r\ntwo\r\n";
  }
  Script s({"LIST 1,CREATE", "LIST 1,LOADFILE,cv_list_rel.txt", "%A = @COUNT(1)"});
  // The directory is given a trailing separator when it lacks one, since the relative name is
  // expected to be joined straight onto it.
  s.in.scriptDirectory = (dir.back() == '/' || dir.back() == '\\') ? dir : dir + "/";
  s.Run();
  EXPECT_EQ(s.Var('A'), "2");
  std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// List functions.
// ---------------------------------------------------------------------------

struct FnCase {
  const char* call;
  Items items;
  int32_t pointer;
  const char* result;
  int32_t pointerAfter;
  bool okAfter;  // OkFlag starts false, so true means the call set it
  int32_t error;
};

TEST(ListFunctions, OnASlotList) {
  const Items rgb = {"red", "blue", "green"};
  // INDEX reports the pointer even past the end; ITEM and NEXT set the OK flag only when an item
  // is read, and NEXT then moves on. MATCH looks for the text inside items, ignoring case, from
  // the pointer onward without wrapping, so "red" is not found from pointer 1; a hit moves the
  // pointer there and gives "1": "RE" from 1 skips "blue" and finds "green" at 2.
  const std::vector<FnCase> cases = {
      {"@COUNT(1)", rgb, 0, "3", 0, false, 0},
      {"@COUNT(1)", {}, 0, "0", 0, false, 0},
      {"@INDEX(1)", rgb, 3, "3", 3, false, 0},
      {"@ITEM(1)", rgb, 1, "blue", 1, true, 0},
      {"@ITEM(1)", rgb, 3, "", 3, false, 0},
      {"@ITEM(1)", {}, 0, "", 0, false, 0},
      {"@NEXT(1)", rgb, 2, "green", 3, true, 0},
      {"@NEXT(1)", rgb, 3, "", 3, false, 0},
      {"@MATCH(1,LUE)", rgb, 0, "1", 1, false, 0},
      {"@MATCH(1,lue)", rgb, 1, "1", 1, false, 0},
      {"@MATCH(1,RE)", rgb, 1, "1", 2, false, 0},
      {"@MATCH(1,xyz)", rgb, 1, "", 1, false, 0},
      {"@MATCH(1,red)", rgb, 1, "", 1, false, 0},
      {"@MATCH(1,)", rgb, 0, "", 0, false, 0},
      {"@MATCH(1,greenish)", rgb, 0, "", 0, false, 0},
      {"@MATCH(1,E)", rgb, 5, "", 5, false, 0},
      {"@ITEM(2)", rgb, 0, "", 0, false, 4},
      {"@ITEM(0)", rgb, 0, "", 0, false, 4},
      {"@ITEM(10)", rgb, 0, "", 0, false, 4},
      {"@COUNT(x)", rgb, 0, "", 0, false, 4},
      // No argument after a failed reference is read: it stays in the line.
      {"@MATCH(2,xyz)", rgb, 0, "xyz)", 0, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " pointer " + std::to_string(c.pointer));
    auto s = WithList(c.items, false, c.pointer, {});
    // The flag starts false so that only a call which sets it shows true.
    s->in.okFlag = false;
    EXPECT_EQ(s->Param(c.call), c.result);
    EXPECT_EQ(s->in.errorCode, c.error);
    EXPECT_EQ(s->in.okFlag, c.okAfter);
    EXPECT_EQ(s->in.listSlots[1]->Pointer(), c.pointerAfter);
  }
}

TEST(ListFunctions, NextWalksASlotListAndCountsOnPastTheEnd) {
  auto s = RunScript({"LIST 1,CREATE", "LIST 1,ADD,one", "LIST 1,ADD,two", "LIST 1,ADD,three",
                      "%A = @NEXT(1)|@NEXT(1)|@NEXT(1)|@INDEX(1)", "%B = @NEXT(1)", "%C = @OK()",
                      "%D = @INDEX(1)"});
  struct Case {
    char var;
    const char* value;
  };
  // After the three items, NEXT leaves the pointer at 3 and the fourth NEXT gives an empty text
  // and a false OK flag, shown as an empty value, without moving the pointer.
  const std::vector<Case> cases = {{'A', "one|two|three|3"}, {'B', ""}, {'C', ""}, {'D', "3"}};
  for (const auto& c : cases) EXPECT_EQ(s->Var(c.var), c.value) << c.var;
}

TEST(ListFunctions, OnADialogElement) {
  const Items rgb = {"red", "blue", "green"};
  // Element names match in any case against the host's upper-case key; with no selection INDEX
  // gives -1 and ITEM and NEXT give nothing, NEXT from the last item clears the selection, and
  // MATCH with no selection searches from the first item.
  const std::vector<FnCase> cases = {
      {"@COUNT(colours)", rgb, -1, "3", -1, false, 0},
      {"@INDEX(Colours)", rgb, -1, "-1", -1, false, 0},
      {"@ITEM(COLOURS)", rgb, -1, "", -1, false, 0},
      {"@NEXT(colours)", rgb, -1, "", -1, false, 0},
      {"@NEXT(colours)", rgb, 2, "green", -1, true, 0},
      {"@NEXT(colours)", rgb, 0, "red", 1, true, 0},
      {"@MATCH(colours,EEN)", rgb, -1, "1", 2, false, 0},
      {"@MATCH(colours,xyz)", rgb, -1, "", -1, false, 0},
      {"@MATCH(colours,red)", rgb, 1, "", 1, false, 0},
      {"@COUNT(other)", rgb, -1, "", -1, false, 4},
      {"@COUNT(1colours)", rgb, -1, "", -1, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " selection " + std::to_string(c.pointer));
    Script s;
    FakeElement element;
    element.items = c.items;
    element.selected = c.pointer;
    s.host.dialogLists["COLOURS"] = &element;
    // Element names are only looked up while a dialog is active; ElementNamesNeedAnActiveDialog
    // shows the other case.
    s.in.dialogActive = true;
    s.in.okFlag = false;
    EXPECT_EQ(s.Param(c.call), c.result);
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(s.in.okFlag, c.okAfter);
    EXPECT_EQ(element.selected, c.pointerAfter);
  }
}

TEST(ListCommand, DialogElementAsTarget) {
  struct Case {
    const char* line;
    Items before;
    int32_t selected;
    Items after;
    int32_t selectedAfter;
    int32_t error;
  };
  // CREATE and CLOSE leave an element as it was, without error; with no selection INSERT and PUT
  // append, while DELETE gives error 19; ASSIGN from itself empties the element and clears its
  // selection.
  const std::vector<Case> cases = {
      {"LIST box,ADD,x", {"a"}, -1, {"a", "x"}, -1, 0},
      {"LIST box,CREATE", {"a"}, 0, {"a"}, 0, 0},
      {"LIST box,CLOSE", {"a"}, 0, {"a"}, 0, 0},
      {"LIST box,INSERT,x", {"a", "b"}, -1, {"a", "b", "x"}, -1, 0},
      {"LIST box,INSERT,x", {"a", "b"}, 1, {"a", "x", "b"}, 1, 0},
      {"LIST box,PUT,x", {"a", "b"}, 1, {"a", "x"}, 1, 0},
      {"LIST box,PUT,x", {"a", "b"}, -1, {"a", "b", "x"}, -1, 0},
      {"LIST box,DELETE", {"a", "b"}, 1, {"a"}, 0, 0},
      {"LIST box,DELETE", {"a"}, 0, {}, -1, 0},
      {"LIST box,DELETE", {"a"}, -1, {"a"}, -1, 19},
      {"LIST box,CLEAR", {"a"}, 0, {}, -1, 0},
      {"LIST box,SEEK,1", {"a", "b"}, -1, {"a", "b"}, 1, 0},
      {"LIST box,SEEK,2", {"a", "b"}, 0, {"a", "b"}, 0, 19},
      {"LIST box,ASSIGN,box", {"a", "b"}, 1, {}, -1, 0},
      {"LIST nobox,ADD,x", {"a"}, 0, {"a"}, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s({c.line});
    FakeElement element;
    element.items = c.before;
    element.selected = c.selected;
    s.host.dialogLists["BOX"] = &element;
    s.in.dialogActive = true;
    s.Run();
    EXPECT_EQ(s.in.errorCode, c.error);
    EXPECT_EQ(element.items, c.after);
    EXPECT_EQ(element.selected, c.selectedAfter);
  }
}

TEST(ListCommand, ElementNamesNeedAnActiveDialog) {
  Script s({"LIST box,ADD,x"});
  FakeElement element;
  s.host.dialogLists["BOX"] = &element;
  s.Run();
  // Without an active dialog the name is not taken as an element, so the line fails with the
  // bad-list error and the element stays empty.
  EXPECT_EQ(s.in.errorCode, Code(RunError::BadList));
  EXPECT_TRUE(element.items.empty());
}

}  // namespace
}  // namespace cvtest
