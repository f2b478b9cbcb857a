// LINK CREATE, target, folder, name [, icon file]: the shell's link object saved as
// folder\name.LNK.
#include "desktop/LinkCommand.h"

#include <string>

#include "commands/ScriptCommands.h"
#include "interp/Scanner.h"
#include "win/ComInit.h"
#include "win/ComPtr.h"
// clang-format off
#include "win/Handles.h"  // windows.h before the other Windows headers
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on

namespace cv::desktop {
namespace {

// COM for the GUI thread, held by the run from the first operation that needed it:
// OkFlag tells whether this try took it.
bool EnsureCom(Interp& in) {
  if (in.ComInitialized()) return true;
  in.okFlag = win::EnsureRunCom(in);
  return in.okFlag;
}

// CreateShortcut: target (stored unchanged), icon file with index 0 when given.
bool CreateShortcut(const std::string& target, const std::string& path,
                    const std::string& iconFile) {
  win::ComPtr<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              link.putVoid())))
    return false;
  if (FAILED(link->SetPath(target.c_str()))) return false;
  if (!iconFile.empty() && FAILED(link->SetIconLocation(iconFile.c_str(), 0))) return false;
  win::ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.putVoid()))) return false;
  int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  if (n <= 0) return false;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), n);
  return SUCCEEDED(file->Save(wide.c_str(), TRUE));
}

// LINK operation, ...: only CREATE (the whole word) is an operation.
void LinkCommand(Interp& in) {
  if (!ReadLinkOperation(in)) return;
  std::string target = NextParamRequired(in);
  std::string folder = NextParamRequired(in);
  std::string name = NextParamRequired(in);
  std::string iconFile = NextParam(in);
  if (HasError(in)) return;
  if (!EnsureCom(in)) {
    in.okFlag = false;
    return;
  }
  in.okFlag = CreateShortcut(target, folder + "\\" + name + ".LNK", iconFile);
}

}  // namespace

void InstallLinkCommand(Interp& in) { InstallCommand(in, Cmd::Link, LinkCommand); }

}  // namespace cv::desktop
