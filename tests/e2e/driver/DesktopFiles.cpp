// What a script left on the desktop, read independently of the runtime: files and
// folders, shortcuts (through the shell's link object) and the clipboard's text.
#include <cstring>
#include <string>

// clang-format off
#include "Drive.h"  // first: windows.h before the other Windows headers
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on

namespace drive {
namespace {

// "programs:" in front of a path stands for the user's Programs folder of the start
// menu (where a program manager's groups are folders).
std::string ExpandPath(const std::string& path) {
  const std::string prefix = "programs:";
  if (path.compare(0, prefix.size(), prefix) != 0) return path;
  char folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, folder))) return path;
  return std::string(folder) + "\\" + path.substr(prefix.size());
}

// Text with CR, LF and tab made visible, the rest as it is.
std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

class ComScope {
 public:
  ComScope() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (ok_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool ok_;
};

}  // namespace

// exists PATH: waits (-t) until the file or folder is there; prints "exists", or
// "missing" when the time is up (-t 0 looks once).
int Exists(const Options& o) {
  const std::string path = ExpandPath(o.args[1]);
  const DWORD start = GetTickCount();
  for (;;) {
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      PrintLine("exists");
      return 0;
    }
    if (GetTickCount() - start >= o.target.timeoutMs) break;
    Sleep(20);
  }
  PrintLine("missing");
  return 0;
}

// shortcut PATH: waits for the file like exists, loads it with the shell's link object
// and prints "target T", "icon FILE INDEX", "arguments A", "directory D".
int Shortcut(const Options& o) {
  const std::string path = ExpandPath(o.args[1]);
  const DWORD start = GetTickCount();
  while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount() - start >= o.target.timeoutMs) return Fail("no shortcut " + path);
    Sleep(20);
  }
  ComScope com;
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))))
    return Fail("no shell link object");
  IPersistFile* file = nullptr;
  int status = 0;
  std::wstring wide(path.size() + 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
      FAILED(file->Load(wide.c_str(), STGM_READ))) {
    status = Fail("cannot load " + path);
  } else {
    char text[MAX_PATH * 2] = {};
    int index = 0;
    link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
    PrintLine("target " + std::string(text));
    std::memset(text, 0, sizeof text);
    link->GetIconLocation(text, sizeof text, &index);
    PrintLine(Format("icon %s %d", text, index));
    std::memset(text, 0, sizeof text);
    link->GetArguments(text, sizeof text);
    PrintLine("arguments " + std::string(text));
    std::memset(text, 0, sizeof text);
    link->GetWorkingDirectory(text, sizeof text);
    PrintLine("directory " + std::string(text));
  }
  if (file) file->Release();
  link->Release();
  return status;
}

// clipboard: prints "clipboard [TEXT]" (CR, LF and tab as \r, \n, \t) when the clipboard
// holds text, "clipboard none" when it does not.
int Clipboard(const Options&) {
  if (!OpenClipboard(nullptr)) return Fail("cannot open the clipboard");
  std::string line = "clipboard none";
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* text = static_cast<const char*>(GlobalLock(data))) {
      line = "clipboard [" + Visible(text) + "]";
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  PrintLine(line);
  return 0;
}

// setclipboard [TEXT]: empties the clipboard and, with TEXT, puts that text on it.
int SetClipboard(const Options& o) {
  if (!OpenClipboard(nullptr)) return Fail("cannot open the clipboard");
  EmptyClipboard();
  int status = 0;
  if (o.args.size() > 1) {
    const std::string& text = o.args[1];
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    char* p = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr;
    if (!p) {
      status = Fail("out of memory");
    } else {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(memory);
      if (!SetClipboardData(CF_TEXT, memory)) {
        GlobalFree(memory);
        status = Fail("SetClipboardData failed");
      }
    }
  }
  CloseClipboard();
  return status;
}

}  // namespace drive
