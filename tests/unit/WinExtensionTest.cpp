// EXTERNAL with a real library (the test library cvtestext.dll, which the build puts
// beside the tests): events it raises reach the run while the run lasts, and none after
// its end, when the libraries are released.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "desktop/ExtensionLibraries.h"

namespace {

// A copy of the test library in a folder of its own (the library notes its release in
// a file beside itself), removed with the folder afterwards.
class LibraryCopy {
 public:
  LibraryCopy() {
    char exe[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string source(exe, n);
    source.erase(source.find_last_of('\\') + 1);
    source += "cvtestext.dll";
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "cvext" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    ok_ = CopyFileA(source.c_str(), Path().c_str(), FALSE) != 0;
  }
  ~LibraryCopy() {
    DeleteFileA(Path().c_str());
    DeleteFileA((folder_ + "released.txt").c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  LibraryCopy(const LibraryCopy&) = delete;
  LibraryCopy& operator=(const LibraryCopy&) = delete;

  bool ok() const { return ok_; }
  std::string Path() const { return folder_ + "ext.dll"; }

 private:
  std::string folder_;
  bool ok_ = false;
};

TEST(WinExtension, EventsReachTheRunUntilItsLibrariesAreReleased) {
  LibraryCopy library;
  ASSERT_TRUE(library.ok());
  cvtest::Script s(
      {"EXTERNAL " + library.Path() + ",Rel;2;64", "REL ONRELEASE,GONE", "REL EVENT,RAISED"});
  cv::desktop::InstallExtensionLibraries(s.in, nullptr);
  s.Run();
  ASSERT_EQ(s.in.errorCode, 0);
  EXPECT_EQ(s.in.pendingEvent, "RAISED");
  s.in.pendingEvent.clear();
  // The library raises GONE while it is being released: the run is over, nobody takes it.
  cv::FreeScriptResources(s.in);
  EXPECT_TRUE(s.in.extensionLibraries.empty());
  EXPECT_EQ(s.in.pendingEvent, "");
}

}  // namespace

#endif  // _WIN32
