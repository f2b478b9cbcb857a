// LIST FILELIST and @FILE on FindFirstFileA/FindNextFileA; shortcut targets through the
// shell's link object.
#include "desktop/FileList.h"

#include <cstdint>
#include <string>
#include <vector>

#include "functions/DateTime.h"
#include "interp/Evaluate.h"
#include "interp/Scanner.h"
#include "interp/Tables.h"
#include "win/ComInit.h"
#include "win/ComPtr.h"
#include "win/Handles.h"

// clang-format off
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on

namespace cv::desktop {
namespace {

// The system returns every entry of a search (Wine does not filter by attributes at
// all), so the attribute rule and the dot entries are applied here.
bool Keep(const WIN32_FIND_DATAA& data, uint32_t mask) {
  const std::string_view name(data.cFileName);
  if (name == "." || name == "..") return false;
  return SearchFinds(mask, data.dwFileAttributes);
}

uint32_t PackedWriteTime(const FILETIME& utc) {
  FILETIME local{};
  SYSTEMTIME st{};
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return 0;
  return PackFileDateTime({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond});
}

// COM for the GUI thread, held by the run: OkFlag tells whether a first try succeeded.
void EnsureCom(Interp& in) {
  if (in.ComInitialized()) return;
  in.okFlag = win::EnsureRunCom(in);
}

// The shortcut's target in short form, "|" and its description; empty when the file
// cannot be loaded or resolved as a shortcut.
std::string ShortcutText(Interp& in, const std::string& fileName) {
  EnsureCom(in);
  win::ComPtr<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              link.putVoid())))
    return {};
  win::ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.putVoid()))) return {};
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, fileName.c_str(), -1, nullptr, 0);
  if (wideLength <= 0) return {};
  std::vector<wchar_t> wide(static_cast<size_t>(wideLength));
  MultiByteToWideChar(CP_ACP, 0, fileName.c_str(), -1, wide.data(), wideLength);
  if (FAILED(file->Load(wide.data(), STGM_READ))) return {};
  if (FAILED(link->Resolve(nullptr, SLR_NO_UI))) return {};

  char path[MAX_PATH] = {};
  WIN32_FIND_DATAA data{};
  if (FAILED(link->GetPath(path, MAX_PATH - 1, &data, SLGP_SHORTPATH))) return {};
  // Wine's link object ignores the short-path flag; the system's own conversion gives the
  // same short form on Windows and is kept only when it succeeds.
  char shortPath[MAX_PATH] = {};
  const DWORD shortLength = GetShortPathNameA(path, shortPath, MAX_PATH);
  const std::string target =
      shortLength > 0 && shortLength < MAX_PATH ? std::string(shortPath, shortLength) : path;
  char description[MAX_PATH] = {};
  if (FAILED(link->GetDescription(description, MAX_PATH - 1))) return {};
  return target + "|" + description;
}

std::string EntryFor(Interp& in, const std::string& prefix, const WIN32_FIND_DATAA& data,
                     const FileChoice& choice) {
  if (SkippedByMask(choice.mask, data.dwFileAttributes)) return {};
  FoundFile found;
  found.name = data.cFileName;
  found.attributes = data.dwFileAttributes;
  found.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  found.dateTime = PackedWriteTime(data.ftLastWriteTime);
  if (choice.linkTarget) found.linkText = ShortcutText(in, prefix + found.name);
  return FileEntryText(prefix, found, choice, in.fieldSeparator);
}

}  // namespace

void ListFiles(Interp& in, const std::string& path, const FileChoice& choice, ListTarget& target) {
  const ListSearch search = ListSearchFor(path);
  WIN32_FIND_DATAA data{};
  win::UniqueFind find(FindFirstFileA(search.pattern.c_str(), &data));
  if (!find) return;
  do {
    if (!Keep(data, choice.mask)) continue;
    std::string entry = EntryFor(in, search.prefix, data, choice);
    if (entry.empty() || data.cFileName[0] == '.') continue;
    target.Add(entry);
    if (choice.recurse && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      ListFiles(in, path + "\\" + data.cFileName, choice, target);
  } while (FindNextFileA(find.get(), &data));
}

void FileListOperation(Interp& in, ListTarget& list) {
  std::string path = NextParamRequired(in);
  if (path.empty()) return;
  FileChoice choice = ParseAttributeLetters(NextParam(in));
  ListFiles(in, path, choice, list);
  list.SetPointer(0);
}

void FileFunction(Interp& in, std::string& result) {
  std::string pattern = NextArg(in);
  FileChoice choice = ParseAttributeLetters(NextArg(in));
  result.clear();
  WIN32_FIND_DATAA data{};
  win::UniqueFind find(FindFirstFileA(pattern.c_str(), &data));
  if (!find) return;
  // Only the first entry the search finds counts.
  while (!Keep(data, choice.mask)) {
    if (!FindNextFileA(find.get(), &data)) return;
  }
  result = EntryFor(in, PatternDirectory(pattern), data, choice);
}

void InstallFileListing(Interp& in) {
  InstallListOperation(in, ListOp::FileList, FileListOperation);
  InstallFunction(in, Fn::File, FileFunction);
}

}  // namespace cv::desktop
