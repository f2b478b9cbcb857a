// LIST FILELIST and @FILE on a real directory tree: scripts run through the core with
// the Win32 handlers installed; expected names, sizes, times and shortcut targets come
// from the Win32 calls.  Every test builds its own tree under the temp directory and
// deletes it at the end.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WinScript.h"
#include "win/Handles.h"

// clang-format off
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on

namespace {

using Items = std::vector<std::string>;

void WriteTestFile(const std::string& name, const std::string& data) {
  cv::win::UniqueFile f(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(f) << name;
  DWORD written = 0;
  ASSERT_TRUE(
      ::WriteFile(f.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr));
  ASSERT_EQ(written, data.size());
}

// The local time 2021-06-15 10:20:30 as the file's last-write time.
void SetKnownWriteTime(const std::string& name) {
  SYSTEMTIME st{};
  st.wYear = 2021;
  st.wMonth = 6;
  st.wDay = 15;
  st.wHour = 10;
  st.wMinute = 20;
  st.wSecond = 30;
  FILETIME local{};
  FILETIME utc{};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
  cv::win::UniqueFile f(CreateFileA(name.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(f);
  ASSERT_TRUE(SetFileTime(f.get(), nullptr, nullptr, &utc));
}

// The packed date-time of the file's last write, through the system's own conversion.
uint32_t ExpectedPacked(const std::string& name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return 0;
  FILETIME local{};
  WORD date = 0;
  WORD time = 0;
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local)) return 0;
  if (!FileTimeToDosDateTime(&local, &date, &time)) return 0;
  return (static_cast<uint32_t>(date) << 16) | time;
}

void MakeShortcut(const std::string& linkFile, const std::string& target,
                  const std::string& description) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  {
    IShellLinkA* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkA, reinterpret_cast<void**>(&link))));
    link->SetPath(target.c_str());
    link->SetDescription(description.c_str());
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    std::wstring wide(linkFile.begin(), linkFile.end());
    EXPECT_TRUE(SUCCEEDED(file->Save(wide.c_str(), TRUE)));
    file->Release();
    link->Release();
  }
  CoUninitialize();
}

void DeleteTree(const std::string& dir) {
  WIN32_FIND_DATAA data{};
  cv::win::UniqueFind find(FindFirstFileA((dir + "\\*").c_str(), &data));
  if (find) {
    do {
      std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = dir + "\\" + name;
      SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        DeleteTree(full);
      else
        DeleteFileA(full.c_str());
    } while (FindNextFileA(find.get(), &data));
  }
  RemoveDirectoryA(dir.c_str());
}

std::string ShortName(const std::string& name) {
  char buffer[MAX_PATH] = {};
  DWORD n = GetShortPathNameA(name.c_str(), buffer, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::string(buffer, n) : std::string();
}

Items ListItems(const cv::Interp& in, int slot) {
  Items out;
  cv::ListTarget* list = in.listSlots[static_cast<size_t>(slot)].get();
  if (!list) return out;
  std::string scratch;
  for (int32_t i = 0; i < list->Count(); ++i) out.emplace_back(list->Item(i, scratch));
  return out;
}

Items Sorted(Items items) {
  std::sort(items.begin(), items.end());
  return items;
}

// The tree (d: directory, the names relative to the base):
//   a.txt "hello" (5 bytes), b.txt 12 bytes, r.dat read-only, h.txt hidden, s.sys system,
//   .dot a name beginning with ".", link.lnk a shortcut to a.txt,
//   sub1 (d) with inner.txt and deep (d) with deep.txt, sub2 (d), hid (d, hidden),
//   box.txt (d) with in (d).
class WinFileList : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    std::string t = temp;
    if (!t.empty() && t.back() == '\\') t.pop_back();
    base = t + "\\CVFL" + std::to_string(GetCurrentProcessId() % 10000);
    DeleteTree(base);
    ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr));
    // A path without "." names a directory for FILELIST.
    ASSERT_EQ(base.find('.'), std::string::npos) << base;

    WriteTestFile(P("a.txt"), "hello");
    WriteTestFile(P("b.txt"), "twelve bytes");
    WriteTestFile(P("r.dat"), "ro");
    WriteTestFile(P("h.txt"), "hidden");
    WriteTestFile(P("s.sys"), "system");
    WriteTestFile(P(".dot"), "dot");
    for (const char* d : {"sub1", "sub1\\deep", "sub2", "hid", "box.txt", "box.txt\\in"})
      ASSERT_TRUE(CreateDirectoryA(P(d).c_str(), nullptr)) << d;
    WriteTestFile(P("sub1\\inner.txt"), "inner");
    WriteTestFile(P("sub1\\deep\\deep.txt"), "deep");
    MakeShortcut(P("link.lnk"), P("a.txt"), "first file");

    ASSERT_TRUE(SetFileAttributesA(P("r.dat").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesA(P("h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesA(P("s.sys").c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetFileAttributesA(P(".dot").c_str(), FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(SetFileAttributesA(P("hid").c_str(), FILE_ATTRIBUTE_HIDDEN));
    // The attributes really stuck (the archive bit aside: Wine keeps it on every file).
    ASSERT_EQ(GetFileAttributesA(P("r.dat").c_str()) & 0x17u, FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(GetFileAttributesA(P("h.txt").c_str()) & 0x17u, FILE_ATTRIBUTE_HIDDEN);
    ASSERT_EQ(GetFileAttributesA(P("s.sys").c_str()) & 0x17u, FILE_ATTRIBUTE_SYSTEM);
    ASSERT_EQ(GetFileAttributesA(P("hid").c_str()) & 0x17u,
              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_EQ(GetFileAttributesA(P("sub1").c_str()) & 0x17u, FILE_ATTRIBUTE_DIRECTORY);
  }
  void TearDown() override { DeleteTree(base); }

  std::string P(const std::string& name) const { return base + "\\" + name; }

  std::unique_ptr<cvtest::Script> Run(std::vector<std::string> lines) {
    return cvtest::RunDesktopScript(std::move(lines));
  }

  std::string base;
};

TEST_F(WinFileList, NoLettersListEveryOrdinaryFileByFullName) {
  auto s =
      Run({"LIST 1,CREATE", "LIST 1,ADD,kept", "LIST 1,ADD,second", "LIST 1,FILELIST," + base});
  EXPECT_EQ(s->in.errorCode, 0);
  Items got = ListItems(s->in, 1);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], "kept");
  EXPECT_EQ(got[1], "second");
  got.erase(got.begin(), got.begin() + 2);
  EXPECT_EQ(Sorted(got), Sorted({P("a.txt"), P("b.txt"), P("link.lnk"), P("r.dat")}));
  EXPECT_EQ(s->in.listSlots[1]->Pointer(), 0);
}

TEST_F(WinFileList, AttributeLettersChooseHiddenSystemReadOnlyAndDirectories) {
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + ",H", "LIST 2,CREATE",
                "LIST 2,FILELIST," + base + ",s", "LIST 3,CREATE", "LIST 3,FILELIST," + base + ",R",
                "LIST 4,CREATE", "LIST 4,FILELIST," + base + ",DF", "LIST 5,CREATE",
                "LIST 5,FILELIST," + base + ",DH"});
  EXPECT_EQ(s->in.errorCode, 0);
  // ".dot" is found with H only when the system marks it hidden, and is never listed.
  EXPECT_EQ(ListItems(s->in, 1), Items({P("h.txt")}));
  EXPECT_EQ(ListItems(s->in, 2), Items({P("s.sys")}));
  EXPECT_EQ(ListItems(s->in, 3), Items({P("r.dat")}));
  EXPECT_EQ(Sorted(ListItems(s->in, 4)), Sorted({P("box.txt"), P("sub1"), P("sub2")}));
  EXPECT_EQ(Sorted(ListItems(s->in, 5)),
            Sorted({P("box.txt"), P("h.txt"), P("hid"), P("sub1"), P("sub2")}));
}

TEST_F(WinFileList, NamesBeginningWithADotNeverAppear) {
  ASSERT_NE(GetFileAttributesA(P(".dot").c_str()) & FILE_ATTRIBUTE_ARCHIVE, 0u);
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + ",AHSD"});
  Items got = ListItems(s->in, 1);
  EXPECT_FALSE(got.empty());
  for (const std::string& item : got) {
    EXPECT_EQ(item.find("\\."), std::string::npos) << item;
  }
}

TEST_F(WinFileList, StarListsEveryDirectoryParentsBeforeChildren) {
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + ",*"});
  EXPECT_EQ(s->in.errorCode, 0);
  Items got = ListItems(s->in, 1);
  // "box.txt" has a "." in its name, so the deeper path is taken as a pattern: it finds
  // the directory itself a second time and "box.txt\in" is never reached.
  EXPECT_EQ(Sorted(got),
            Sorted({P("box.txt"), P("box.txt"), P("sub1"), P("sub1\\deep"), P("sub2")}));
  auto at = [&](const std::string& n) { return std::find(got.begin(), got.end(), P(n)); };
  EXPECT_LT(at("sub1"), at("sub1\\deep"));
}

TEST_F(WinFileList, StarWithHiddenWalksTheHiddenDirectoryToo) {
  // The letters before the star are dropped, those after it count.
  auto before = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + ",H*"});
  Items dropped = ListItems(before->in, 1);
  EXPECT_EQ(std::find(dropped.begin(), dropped.end(), P("hid")), dropped.end());
  EXPECT_NE(std::find(dropped.begin(), dropped.end(), P("sub1")), dropped.end());
  auto after = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + ",*H"});
  Items got = ListItems(after->in, 1);
  EXPECT_NE(std::find(got.begin(), got.end(), P("hid")), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), P("h.txt")), got.end());
}

TEST_F(WinFileList, StarWithArchiveAlsoListsArchivedFilesAtEveryDepth) {
  ASSERT_TRUE(SetFileAttributesA(P("sub1\\deep\\deep.txt").c_str(), FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(SetFileAttributesA(P("sub1\\inner.txt").c_str(), FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_NE(GetFileAttributesA(P("sub1\\inner.txt").c_str()) & FILE_ATTRIBUTE_ARCHIVE, 0u);
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + "\\sub1,*A", "LIST 2,CREATE",
                "LIST 2,FILELIST," + base + "\\sub1,*"});
  Items got = ListItems(s->in, 1);
  EXPECT_EQ(Sorted(got),
            Sorted({P("sub1\\deep"), P("sub1\\deep\\deep.txt"), P("sub1\\inner.txt")}));
  auto at = [&](const std::string& n) { return std::find(got.begin(), got.end(), P(n)); };
  EXPECT_LT(at("sub1\\deep"), at("sub1\\deep\\deep.txt"));
  EXPECT_EQ(ListItems(s->in, 2), Items({P("sub1\\deep")}));
}

TEST_F(WinFileList, PatternPathUsesItsDirectoryAndDoesNotDescend) {
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + "\\*.txt", "LIST 2,CREATE",
                "LIST 2,FILELIST," + base + "\\*.txt,*"});
  EXPECT_EQ(Sorted(ListItems(s->in, 1)), Sorted({P("a.txt"), P("b.txt")}));
  // The deeper search is made from the pattern itself and finds nothing.
  EXPECT_EQ(ListItems(s->in, 2), Items({P("box.txt")}));
}

TEST_F(WinFileList, SizesAndPackedTimes) {
  SetKnownWriteTime(P("b.txt"));
  const uint32_t packed = ExpectedPacked(P("b.txt"));
  ASSERT_EQ(packed >> 25, 2021u - 1980u);
  ASSERT_EQ((packed >> 21) & 0xF, 6u);
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + "\\b.txt,TF", "LIST 2,CREATE",
                "LIST 2,FILELIST," + base + ",Z", "LIST 3,CREATE",
                "LIST 3,FILELIST," + base + "\\a.txt,ZT"});
  EXPECT_EQ(ListItems(s->in, 1), Items({P("b.txt") + "|" + std::to_string(packed)}));
  Items sizes = Sorted(ListItems(s->in, 2));
  WIN32_FILE_ATTRIBUTE_DATA link{};
  ASSERT_TRUE(GetFileAttributesExA(P("link.lnk").c_str(), GetFileExInfoStandard, &link));
  EXPECT_EQ(sizes, Sorted({"5", "12", "2", std::to_string(link.nFileSizeLow)}));
  EXPECT_EQ(ListItems(s->in, 3), Items({"5|" + std::to_string(ExpectedPacked(P("a.txt")))}));
}

TEST_F(WinFileList, FieldSeparatorJoinsTheFields) {
  auto s = cvtest::RunDesktopScript({"LIST 1,CREATE", "LIST 1,FILELIST," + base + "\\a.txt,FZ"},
                                    [](cvtest::Script& script) { script.in.fieldSeparator = ';'; });
  EXPECT_EQ(ListItems(s->in, 1), Items({P("a.txt") + ";5"}));
}

TEST_F(WinFileList, LinkFieldGivesTheShortcutTargetInShortFormAndDescription) {
  const std::string target = ShortName(P("a.txt"));
  ASSERT_FALSE(target.empty());
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + "\\*.*,FL"});
  EXPECT_EQ(Sorted(ListItems(s->in, 1)),
            Sorted({P("a.txt") + "|", P("b.txt") + "|", P("r.dat") + "|",
                    P("link.lnk") + "|" + target + "|first file"}));
  // COM was initialised by the run (the test had given its own back).
  EXPECT_TRUE(s->in.ComInitialized());
  EXPECT_TRUE(s->in.okFlag);
  // The end of the run gives it back: the thread's next initialisation is a first one.
  cv::FreeScriptResources(s->in);
  EXPECT_FALSE(s->in.ComInitialized());
  const HRESULT again = CoInitialize(nullptr);
  EXPECT_EQ(again, S_OK);
  if (SUCCEEDED(again)) CoUninitialize();
}

TEST_F(WinFileList, LinkFieldWhileTheThreadHasComLeavesNoInitialisationBehind) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + "\\link.lnk,L"});
  // COM was there before the run: the run does not count it as its own.
  EXPECT_FALSE(s->in.ComInitialized());
  EXPECT_FALSE(s->in.okFlag);
  CoUninitialize();
  // The run's own try was balanced at once: nothing holds COM on the thread now.
  const HRESULT again = CoInitialize(nullptr);
  EXPECT_EQ(again, S_OK);
  if (SUCCEEDED(again)) CoUninitialize();
}

TEST_F(WinFileList, EmptyPathIsErrorTwoAndAddsNothing) {
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST,"});
  EXPECT_EQ(s->in.errorCode, cv::Code(cv::RunError::MissingParameter));
  EXPECT_TRUE(ListItems(s->in, 1).empty());
}

TEST_F(WinFileList, PathThatFindsNothingAddsNothing) {
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + "\\none\\*.xyz"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_TRUE(ListItems(s->in, 1).empty());
}

TEST_F(WinFileList, FileFunctionGivesTheFirstMatch) {
  auto s = Run({"%A = @FILE(" + base + "\\b*.*)", "%B = @FILE(" + base + "\\h*.txt)",
                "%C = @FILE(" + base + "\\h*.txt,H)", "%D = @FILE(" + base + "\\nothing.xyz)",
                "%E = @FILE(" + base + "\\b.txt,Z)", "%F = @FILE(" + base + "\\b.txt,D)",
                "%G = @FILE(" + base + "\\sub1,D)", "%H = @FILE(" + base + "\\sub1)",
                "%I = @FILE(" + base + "\\*.txt)"});
  EXPECT_EQ(s->in.errorCode, 0);
  EXPECT_EQ(s->Var('A'), P("b.txt"));
  EXPECT_EQ(s->Var('B'), "");
  EXPECT_EQ(s->Var('C'), P("h.txt"));
  EXPECT_EQ(s->Var('D'), "");
  EXPECT_EQ(s->Var('E'), "12");
  EXPECT_EQ(s->Var('F'), "");
  EXPECT_EQ(s->Var('G'), P("sub1"));
  EXPECT_EQ(s->Var('H'), "");
  const std::string first = s->Var('I');
  EXPECT_TRUE(first == P("a.txt") || first == P("b.txt")) << first;
}

TEST_F(WinFileList, FileFunctionReadsTheShortcut) {
  const std::string target = ShortName(P("a.txt"));
  auto s = Run({"%A = @FILE(" + base + "\\link.lnk,FL)", "%B = @FILE(" + base + "\\link.lnk,LZ)",
                "%C = @FILE(" + base + "\\a.txt,FL)"});
  EXPECT_EQ(s->Var('A'), P("link.lnk") + "|" + target + "|first file");
  // Z switches the full name off; L alone does not.
  WIN32_FILE_ATTRIBUTE_DATA link{};
  ASSERT_TRUE(GetFileAttributesExA(P("link.lnk").c_str(), GetFileExInfoStandard, &link));
  EXPECT_EQ(s->Var('B'), target + "|first file|" + std::to_string(link.nFileSizeLow));
  EXPECT_EQ(s->Var('C'), P("a.txt") + "|");
}

TEST_F(WinFileList, LinkFieldGivesTheShortFormOfALongTargetName) {
  ASSERT_TRUE(CreateDirectoryA(P("LongerDirectoryName").c_str(), nullptr));
  WriteTestFile(P("LongerDirectoryName\\a target with a long name.text"), "long");
  MakeShortcut(P("sub2\\long.lnk"), P("LongerDirectoryName\\a target with a long name.text"),
               "long one");
  const std::string target = ShortName(P("LongerDirectoryName\\a target with a long name.text"));
  ASSERT_FALSE(target.empty());
  ASSERT_EQ(target.find("long name"), std::string::npos) << target;
  auto s = Run({"LIST 1,CREATE", "LIST 1,FILELIST," + base + "\\sub2,L"});
  EXPECT_EQ(ListItems(s->in, 1), Items({P("sub2\\long.lnk") + "|" + target + "|long one"}));
}

TEST_F(WinFileList, FileFunctionLooksOnlyAtTheFirstEntryFound) {
  // "b*" finds the file b.txt and the directory box.txt; which comes first is the file
  // system's order, read here with the same search.
  WIN32_FIND_DATAA data{};
  cv::win::UniqueFind find(FindFirstFileA(P("b*").c_str(), &data));
  ASSERT_TRUE(find);
  while (std::string(data.cFileName) == "." || std::string(data.cFileName) == "..")
    ASSERT_TRUE(FindNextFileA(find.get(), &data));
  const std::string first = data.cFileName;
  ASSERT_TRUE(first == "b.txt" || first == "box.txt") << first;
  auto s = Run({"%A = @FILE(" + base + "\\b*,D)", "%B = @FILE(" + base + "\\b*,A)",
                "%C = @FILE(" + base + "\\b*)"});
  if (first == "b.txt")
    EXPECT_EQ(s->Var('A'), "");  // the directory after it is not looked at
  else
    EXPECT_EQ(s->Var('A'), P("box.txt"));
  // Without D the directory is not found by the search, so the file is the first entry.
  EXPECT_EQ(s->Var('B'), P("b.txt"));
  EXPECT_EQ(s->Var('C'), P("b.txt"));
}

}  // namespace

#endif  // _WIN32
