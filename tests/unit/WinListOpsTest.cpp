// LIST REGKEYS, REGVALS, COPY, PASTE and WINLIST with the Win32 handlers installed:
// scripts run through the core, and the effects are checked with the Win32 calls on the
// real registry (a key of each test's own, HKCU\Software\CorvaneTest\<unique>, deleted at
// the end), the real clipboard and a real top-level window.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "WinScript.h"
#include "win/Handles.h"

namespace {

using cv::win::UniqueHkey;
using cv::win::UniqueHwnd;

// Joins the process id, the tick count and the low 16 bits of this function's address, e.g.
// process 1234 at tick 5000 gives "T1234_5000_" and those bits, so processes running in parallel
// get different names; within one process two calls in the same tick match, which is why callers
// add the test's name or a distinct title.
std::string UniqueName() {
  return "T" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()) + "_" +
         std::to_string(reinterpret_cast<uintptr_t>(&UniqueName) & 0xFFFF);
}

// The optional prepare hook lets a test change settings of the script, such as regBufferSize or
// fieldSeparator, as the tests below do.
std::unique_ptr<cvtest::Script> RunLines(std::vector<std::string> lines,
                                         void (*prepare)(cvtest::Script&) = nullptr) {
  return cvtest::RunDesktopScript(std::move(lines), prepare);
}

// Returns the items of the slot (slot 1 unless given) in list order; a slot the script never
// created gives an empty vector instead of a null dereference.
std::vector<std::string> Items(const cvtest::Script& s, int slot = 1) {
  std::vector<std::string> items;
  const cv::ListTarget* list = s.in.listSlots[static_cast<size_t>(slot)].get();
  if (!list) return items;
  std::string scratch;
  for (int32_t i = 0; i < list->Count(); ++i) items.emplace_back(list->Item(i, scratch));
  return items;
}

// Unlike Items it does not check the slot, so it may only be used on a slot the script created.
int32_t Pointer(const cvtest::Script& s, int slot = 1) {
  return s.in.listSlots[static_cast<size_t>(slot)]->Pointer();
}

// ---------------------------------------------------------------------------------------
// REGKEYS and REGVALS

class WinListRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets its own key under HKCU\Software\CorvaneTest, a unique name plus the test's
    // name, so tests never share registry contents.
    base = "Software\\CorvaneTest\\" + UniqueName() + "_" + info->name();
  }
  void TearDown() override {
    // Deletes the test's key with all its sub-keys; deleting the shared parent fails while other
    // tests' keys are still under it, so only the last test removes it.
    RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\CorvaneTest");
  }

  // RegCreateKeyEx also creates missing keys on the way, so "beta\\deeper" makes beta a direct
  // sub-key of the base with deeper below it.
  void MakeKey(const std::string& sub) {
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (base + "\\" + sub).c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(raw);
  }

  // The size counts the terminating zero that REG_SZ data carries; an empty name writes the key's
  // default value.
  void StoreString(const std::string& name, const std::string& text) {
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    UniqueHkey key(raw);
    ASSERT_EQ(RegSetValueExA(key.get(), name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }

  // The names as the registry enumerates them (no buffer limit).
  std::vector<std::string> Enumerated(bool keys) {
    // A base key that cannot be opened gives an empty list.
    std::vector<std::string> names;
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
      return names;
    UniqueHkey key(raw);
    // Walks the indices until a call fails, which at the end is ERROR_NO_MORE_ITEMS; the length
    // comes back without the zero, so each name is built from it.
    for (DWORD i = 0;; ++i) {
      char name[1024];
      DWORD length = sizeof name;
      LONG r = keys
                   ? RegEnumKeyExA(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr)
                   : RegEnumValueA(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (r != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    return names;
  }

  std::string base;
};

TEST_F(WinListRegistry, KeysAreAddedAfterTheItemsInEnumerationOrder) {
  MakeKey("alpha");
  MakeKey("beta\\deeper");
  MakeKey("Gamma Key");
  std::vector<std::string> names = Enumerated(true);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // Enumeration order belongs to the registry, so only the sorted names are checked here while the
  // expected items keep the enumerated order; "deeper" is absent because only direct sub-keys are
  // listed.
  ASSERT_EQ(sorted, (std::vector<std::string>{"Gamma Key", "alpha", "beta"}));

  auto s = RunLines({"LIST 1,CREATE", "LIST 1,ADD,first", "LIST 1,ADD,second", "LIST 1,SEEK,1",
                     "LIST 1,REGKEYS,curuser," + base});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_TRUE(s->in.okFlag);
  std::vector<std::string> expected{"first", "second"};
  // The key names come after the existing items, and the pointer set by SEEK stays at 1.
  expected.insert(expected.end(), names.begin(), names.end());
  EXPECT_EQ(Items(*s), expected);
  EXPECT_EQ(Pointer(*s), 1);
}

TEST_F(WinListRegistry, ValueNamesIncludeTheDefaultValueAsAnEmptyItem) {
  StoreString("", "default text");
  StoreString("Colour", "red");
  StoreString("Size", "10");
  std::vector<std::string> names = Enumerated(false);
  // The default value enumerates too, under an empty name, so three names are expected.
  ASSERT_EQ(names.size(), 3u);

  auto s = RunLines({"LIST 1,CREATE", "LIST 1,REGVALS,CURUSER," + base});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(Items(*s), names);
  std::vector<std::string> sorted = Items(*s);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"", "Colour", "Size"}));
  // Sub-keys are no values.
  MakeKey("sub");
  auto keys = RunLines({"LIST 1,CREATE", "LIST 1,REGKEYS,CURUSER," + base});
  EXPECT_EQ(Items(*keys), (std::vector<std::string>{"sub"}));
}

TEST_F(WinListRegistry, ASortedListSortsTheNames) {
  MakeKey("b");
  MakeKey("A");
  MakeKey("c");
  // The names join the existing "B" in sorted order instead of being appended after it.
  auto s = RunLines({"LIST 1,CREATE,SORTED", "LIST 1,ADD,B", "LIST 1,REGKEYS,CURUSER," + base});
  EXPECT_EQ(Items(*s), (std::vector<std::string>{"A", "B", "c"}));
}

TEST_F(WinListRegistry, ANameThatDoesNotFitTheBufferEndsTheEnumeration) {
  // With regBufferSize 4 a name fits only if its characters and the terminating zero take 4 or
  // fewer.
  MakeKey("abc");     // 3 characters and the zero: fits 4
  MakeKey("abcdef");  // does not
  MakeKey("xyz");
  std::vector<std::string> names = Enumerated(true);
  std::vector<std::string> expected;
  // Expected are the enumerated names up to the first that does not fit, because that name ends
  // the listing instead of being skipped: if the order is abc, abcdef, xyz, only abc is expected
  // although xyz would fit.
  for (const std::string& n : names) {
    if (n.size() + 1 > 4) break;
    expected.push_back(n);
  }
  // Makes sure the too-long name is really reached, so the cut-off is tested.
  ASSERT_LT(expected.size(), names.size());
  auto s = RunLines({"LIST 1,CREATE", "LIST 1,REGKEYS,CURUSER," + base},
                    [](cvtest::Script& sc) { sc.in.regBufferSize = 4; });
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(Items(*s), expected);

  auto wide = RunLines({"LIST 1,CREATE", "LIST 1,REGKEYS,CURUSER," + base},
                       [](cvtest::Script& sc) { sc.in.regBufferSize = 7; });
  EXPECT_EQ(Items(*wide), names);
}

TEST_F(WinListRegistry, AMissingKeyOrUnknownRootAddsNothingAndKeepsOkFlag) {
  MakeKey("present");
  // A missing key, an unknown root name and DEFAULT each add nothing, and after each one @OK()
  // still gives "1" and the error code stays 0.
  auto s =
      RunLines({"LIST 1,CREATE", "LIST 1,ADD,kept", "LIST 1,REGVALS,CURUSER," + base + "\\missing",
                "%A = @OK()", "LIST 1,REGKEYS,NOSUCHROOT," + base, "%B = @OK()",
                "LIST 1,REGKEYS,DEFAULT," + base, "%C = @OK()"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(Items(*s), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(s->Var('A'), "1");
  EXPECT_EQ(s->Var('B'), "1");
  EXPECT_EQ(s->Var('C'), "1");
}

TEST_F(WinListRegistry, EmptyParametersAreErrorTwo) {
  MakeKey("present");
  // An empty key and an empty root are both MissingParameter, and neither adds anything.
  auto noKey = RunLines({"LIST 1,CREATE", "LIST 1,REGKEYS,CURUSER,"});
  EXPECT_EQ(noKey->in.errorCode, cv::Code(cv::RunError::MissingParameter));
  EXPECT_TRUE(Items(*noKey).empty());
  auto noRoot = RunLines({"LIST 1,CREATE", "LIST 1,REGKEYS,," + base});
  EXPECT_EQ(noRoot->in.errorCode, cv::Code(cv::RunError::MissingParameter));
  EXPECT_TRUE(Items(*noRoot).empty());
}

// ---------------------------------------------------------------------------------------
// COPY and PASTE

bool PutClipboardText(const std::string& text) {
  // CF_TEXT data must end with a zero and sit in moveable global memory; once SetClipboardData
  // succeeds the clipboard owns the block, so it is freed here only when that call failed.
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool ok = false;
  if (memory) {
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    ok = SetClipboardData(CF_TEXT, memory) != nullptr;
    if (!ok) GlobalFree(memory);
  }
  CloseClipboard();
  return ok;
}

// Leaves the clipboard without CF_TEXT, so PASTE finds nothing and any text found afterwards came
// from COPY.
bool EmptyTheClipboard() {
  if (!OpenClipboard(nullptr)) return false;
  bool ok = EmptyClipboard() != FALSE;
  CloseClipboard();
  return ok;
}

// The clipboard's CF_TEXT, or "<none>".
std::string ClipboardText() {
  // The markers cannot equal an expected text, so a clipboard that could not be opened fails the
  // assertion and shows why.
  if (!OpenClipboard(nullptr)) return "<not opened>";
  std::string text = "<none>";
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      // strnlen is bounded by the block's size, so data without a terminating zero is never read
      // past its end.
      text.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// The clipboard is one for the whole session and tests run in parallel processes: each
// clipboard test holds a named mutex of the session for its whole length.
class WinListClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named mutexes are shared across the session, so every test process opens the same one.
    mutex_.reset(CreateMutexA(nullptr, FALSE, "CorvaneListOpsClipboardTests"));
    ASSERT_NE(mutex_.get(), nullptr);
    DWORD waited = WaitForSingleObject(mutex_.get(), 60000);
    // WAIT_ABANDONED still passes ownership, so a test process that died while holding the mutex
    // does not block the others; held_ is set only after a successful wait, so TearDown never
    // releases a mutex it does not own.
    ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED);
    held_ = true;
  }
  void TearDown() override {
    if (held_) ReleaseMutex(mutex_.get());
  }

 private:
  cv::win::UniqueKernelHandle mutex_;
  bool held_ = false;
};

TEST_F(WinListClipboard, CopyPutsEveryItemWithCrLf) {
  ASSERT_TRUE(PutClipboardText("before"));
  auto s = RunLines(
      {"LIST 1,CREATE", "LIST 1,ADD,first item", "LIST 1,ADD,", "LIST 1,ADD,last", "LIST 1,COPY"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(ClipboardText(), "first item\r\n\r\nlast\r\n");
  EXPECT_EQ(Items(*s).size(), 3u);  // the list stays
}

TEST_F(WinListClipboard, CopyOfAnEmptyListLeavesAnEmptyText) {
  ASSERT_TRUE(PutClipboardText("before"));
  auto s = RunLines({"LIST 1,CREATE", "LIST 1,COPY"});
  EXPECT_EQ(s->in.errorCode, 0);
  // COPY of an empty list replaces "before" with empty text instead of leaving the old text in
  // place.
  EXPECT_EQ(ClipboardText(), "");
}

TEST_F(WinListClipboard, PasteReplacesTheItemsByTheLinesAndKeepsThePointer) {
  // The text mixes CRLF, a lone LF and a lone CR; each ends a line, the blank between the two LFs
  // becomes an empty item, and the final CRLF adds no empty last item.
  ASSERT_TRUE(PutClipboardText("alpha\r\nbeta\n\ngamma\rdelta\r\n"));
  auto s = RunLines({"LIST 1,CREATE", "LIST 1,ADD,x", "LIST 1,ADD,y", "LIST 1,SEEK,1",
                     "LIST 1,PASTE", "%A = @OK()"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "1");
  // x and y are gone: the pasted lines replace the items, while the pointer stays at 1.
  EXPECT_EQ(Items(*s), (std::vector<std::string>{"alpha", "beta", "", "gamma", "delta"}));
  EXPECT_EQ(Pointer(*s), 1);
}

TEST_F(WinListClipboard, PasteIntoASortedListSorts) {
  ASSERT_TRUE(PutClipboardText("b\r\nA\r\nc\r\na"));
  auto s = RunLines({"LIST 1,CREATE,SORTED", "LIST 1,PASTE"});
  EXPECT_EQ(Items(*s), (std::vector<std::string>{"A", "b", "c"}));
}

TEST_F(WinListClipboard, PasteWithoutTextClearsOkFlagAndKeepsTheList) {
  // With no CF_TEXT, PASTE leaves the list alone, and @OK() gives an empty value instead of an
  // error.
  ASSERT_TRUE(EmptyTheClipboard());
  auto s = RunLines({"LIST 1,CREATE", "LIST 1,ADD,kept", "LIST 1,PASTE", "%A = @OK()"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), "");
  EXPECT_EQ(Items(*s), (std::vector<std::string>{"kept"}));
}

TEST_F(WinListClipboard, CopyThenPasteRoundTrips) {
  ASSERT_TRUE(EmptyTheClipboard());
  // Slot 2 starts empty, so its items can only come from the text COPY put on the clipboard.
  auto s = RunLines({"LIST 1,CREATE", "LIST 1,ADD,one", "LIST 1,ADD,two", "LIST 1,COPY",
                     "LIST 2,CREATE", "LIST 2,PASTE", "%A = @OK()"});
  EXPECT_EQ(s->Var('A'), "1");
  EXPECT_EQ(Items(*s, 2), (std::vector<std::string>{"one", "two"}));
}

// ---------------------------------------------------------------------------------------
// WINLIST

constexpr const char* kProbeClass = "CorvaneListOpsProbe";

// A real top-level window of a class of its own, with the given title; hidden unless
// visible is set.
class ProbeWindow {
 public:
  ProbeWindow(const std::string& title, bool visible) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kProbeClass;
    RegisterClassA(&wc);  // may exist already from an earlier test
    window_.reset(CreateWindowExA(0, kProbeClass, title.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 200,
                                  100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    // SW_SHOWNOACTIVATE shows the window without taking the focus; the UniqueHwnd destroys the
    // window when the probe goes out of scope.
    if (window_ && visible) ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
  }
  HWND get() const { return window_.get(); }

 private:
  UniqueHwnd window_;
};

// The handle as a decimal number, the form the "%" fields of WINLIST are compared with.
std::string HandleText(HWND h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }

TEST(WinListWindows, TheDefaultFormatGivesTitlesAndClearsTheList) {
  const std::string title = "ListOps probe " + UniqueName();
  ProbeWindow probe(title, true);
  ASSERT_NE(probe.get(), nullptr);
  // The stale item contains the title, so its absence shows WINLIST empties the list first; the
  // title appears once because the name is unique.
  auto s = RunLines({"LIST 1,CREATE", "LIST 1,ADD,stale " + title + " item", "LIST 1,WINLIST"});
  EXPECT_EQ(s->in.errorCode, 0);
  std::vector<std::string> items = Items(*s);
  EXPECT_EQ(std::count(items.begin(), items.end(), title), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), "stale " + title + " item"), 0);
}

TEST(WinListWindows, EntriesHaveTheFieldsOfTheLettersInOrder) {
  const std::string title = "ListOps fields " + UniqueName();
  ProbeWindow probe(title, false);  // hidden windows are listed too
  ASSERT_NE(probe.get(), nullptr);
  auto s = RunLines({"LIST 1,CREATE", "LIST 1,WINLIST,nciX"});
  std::vector<std::string> items = Items(*s);
  // n, c and i give the title, "#" and the class, and "%" and the handle, joined by "|"; nothing
  // follows the last "|" because the field for X is empty for this window.
  const std::string expected = title + "|#" + kProbeClass + "|%" + HandleText(probe.get()) + "|";
  EXPECT_EQ(std::count(items.begin(), items.end(), expected), 1);
  // Every entry has four fields.
  for (const std::string& item : items) {
    // At least three separators rather than exactly three, because a title may itself contain "|".
    EXPECT_GE(std::count(item.begin(), item.end(), '|'), 3) << item;
  }
}

// Catches any exception from push_back so that none unwinds through EnumWindows; FALSE then stops
// the enumeration.
BOOL CALLBACK CollectHandle(HWND h, LPARAM p) {
  try {
    reinterpret_cast<std::vector<std::string>*>(p)->push_back("%" + HandleText(h));
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

// The handles of the windows of this process among the "%" entries, in their order.
std::vector<std::string> OwnHandles(const std::vector<std::string>& entries) {
  std::vector<std::string> own;
  for (const std::string& e : entries) {
    if (e.size() < 2 || e[0] != '%') continue;
    HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(e.substr(1))));
    DWORD process = 0;
    GetWindowThreadProcessId(h, &process);
    if (process == GetCurrentProcessId()) own.push_back(e);
  }
  return own;
}

TEST(WinListWindows, OneItemPerTopLevelWindowInEnumerationOrder) {
  ProbeWindow first("ListOps first " + UniqueName(), false);
  ProbeWindow second("ListOps second " + UniqueName(), false);
  ASSERT_NE(first.get(), nullptr);
  ASSERT_NE(second.get(), nullptr);
  auto s = RunLines({"LIST 1,CREATE", "LIST 1,WINLIST,I"});
  std::vector<std::string> items = Items(*s);
  std::vector<std::string> expected;
  EnumWindows(CollectHandle, reinterpret_cast<LPARAM>(&expected));
  // Other test processes may open and close windows meanwhile; this process's own
  // windows come in the same order in both enumerations.
  std::vector<std::string> own = OwnHandles(items);
  EXPECT_EQ(own, OwnHandles(expected));
  EXPECT_GE(own.size(), 2u);
  EXPECT_EQ(std::count(items.begin(), items.end(), "%" + HandleText(first.get())), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), "%" + HandleText(second.get())), 1);
  // Every entry is one handle.
  for (const std::string& item : items) {
    EXPECT_TRUE(item.size() > 1 && item[0] == '%' &&
                item.find_first_not_of("0123456789", 1) == std::string::npos)
        << item;
  }
}

TEST(WinListWindows, TitlesAreCutTo127AndTheFieldSeparatorIsUsed) {
  const std::string head = "ListOps long " + UniqueName() + " ";
  std::string title = head + std::string(200, 'x');
  ProbeWindow probe(title, false);
  ASSERT_NE(probe.get(), nullptr);
  auto s = RunLines({"LIST 1,CREATE", "LIST 1,WINLIST,IN"},
                    [](cvtest::Script& sc) { sc.in.fieldSeparator = ';'; });
  std::vector<std::string> items = Items(*s);
  // Fields come in the letters' order, handle then title, and a title of over 200 characters is
  // cut to its first 127.
  const std::string expected = "%" + HandleText(probe.get()) + ";" + title.substr(0, 127);
  EXPECT_EQ(std::count(items.begin(), items.end(), expected), 1);
}

}  // namespace

#endif  // _WIN32
