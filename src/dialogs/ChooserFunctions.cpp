// @FILEDLG and @DIRDLG: the file and folder choosers of the script's dialog.  Both are
// modal and owned by the dialog window, so they need the dialog (error 22 without it).
#include <string>
#include <vector>

#include "dialogs/ChooserRules.h"
#include "dialogs/DlgForm.h"
#include "interp/Scanner.h"
#include "win/ComInit.h"
#include "win/Handles.h"

// clang-format off: the system headers after <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
// clang-format on

namespace cv::dialogs {
namespace {

inline constexpr std::string_view kAllFilesFilter = "All files (*.*)|*.*";
inline constexpr size_t kFileNameCapacity = 4096;

inline void FreeItemList(LPITEMIDLIST list) noexcept { CoTaskMemFree(list); }
using UniqueItemList = win::UniqueHandle<win::NullTraits<LPITEMIDLIST, FreeItemList>>;

// The form of the run when it exists; otherwise error 22.
TDlgForm* RequireForm(Interp& in) {
  TDlgForm* form = in.dialogActive ? ActiveForm(in) : nullptr;
  if (!form) SetError(in, RunError::NoDialog);
  return form;
}

// "Text|*.txt|All|*.*" in the platform's form: each piece ends with a zero byte, and one
// more zero ends the list.
std::string FilterPairs(std::string_view filter) {
  std::string pairs(filter);
  for (char& c : pairs)
    if (c == '|') c = '\0';
  pairs.push_back('\0');
  pairs.push_back('\0');
  return pairs;
}

// @FILEDLG(filter, title, file name): the chosen file's full path; OkFlag tells whether
// one was chosen.  The form remembers the name between uses.
void FileDlg(Interp& in, std::string& r) {
  TDlgForm* form = RequireForm(in);
  if (!form) return;
  std::string filter = FilterPairs(ExpandFileFilter(NextArgOrDefault(in, kAllFilesFilter)));
  std::string title = NextArgOrDefault(in, "Choose file");
  std::string name = NextArg(in);
  std::string& remembered = form->FileDialogName();
  if (!name.empty()) remembered = name;

  std::vector<char> file(kFileNameCapacity, '\0');
  remembered.copy(file.data(), file.size() - 1);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = form->Window();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  bool chosen = GetOpenFileNameA(&ofn) != FALSE;
  // Handlers that ran inside the dialog's own message loop may have failed.
  form->app().ReportEscapedExceptions();
  in.okFlag = chosen;
  if (!chosen) return;
  r = file.data();
  remembered = r;
}

// The folder roots' numbers are the system's.
static_assert(kFolderDrives == CSIDL_DRIVES && kFolderDesktop == CSIDL_DESKTOP &&
              kFolderStartMenu == CSIDL_STARTMENU && kFolderNetwork == CSIDL_NETWORK);

// The top of the browser's tree for a root word; a word that names none of the roots
// gives the drives.
int FolderRootId(std::string_view word) {
  return kFolderRoots.FindValue(word).value_or(kFolderDrives);
}

// @DIRDLG(caption, root): the chosen folder's path; OkFlag tells whether one was chosen.
void DirDlg(Interp& in, std::string& r) {
  TDlgForm* form = RequireForm(in);
  if (!form) return;
  std::string caption = NextArgOrDefault(in, "Choose a directory");
  std::string root = NextArgOrDefault(in, "DRIVES");
  win::EnsureRunCom(in);  // the folder browser needs COM on this thread

  LPITEMIDLIST rootList = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, FolderRootId(root), &rootList)))
    rootList = nullptr;
  UniqueItemList top(rootList);
  char display[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = form->Window();
  info.pidlRoot = top.get();
  info.pszDisplayName = display;
  info.lpszTitle = caption.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  UniqueItemList chosen(SHBrowseForFolderA(&info));
  form->app().ReportEscapedExceptions();

  char path[MAX_PATH] = {};
  in.okFlag = chosen && SHGetPathFromIDListA(chosen.get(), path);
  if (in.okFlag) r = path;
}

}  // namespace

void InstallChooserFunctions(Interp& in) {
  InstallFunction(in, Fn::FileDlg, FileDlg);
  InstallFunction(in, Fn::DirDlg, DirDlg);
}

}  // namespace cv::dialogs
