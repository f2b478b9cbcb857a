// EXTERNAL and the calls into extension libraries (the interface is sdk/corvane_ext.h).
//
// The core matches command words and function names against the loaded libraries and
// builds the argument block; this file loads the libraries, calls their exports inside
// CallContained (a fault ends the call with error 27) and releases them when the core
// drops the records at the end of the run.
#include "desktop/ExtensionLibraries.h"

#include <algorithm>
#include <cstring>

#include "desktop/ContainedCall.h"
#include "interp/Scanner.h"
#define CORVANE_EXT_RUNTIME
#include "corvane_ext.h"

namespace cv::desktop {
namespace {

HWND applicationWindow = nullptr;  // not owned
// The interpreter that EventCallback writes to: the callback has no context argument.
// Set when a library is loaded, cleared when the libraries are released at the end of
// the run, before their modules go: an event raised after that (by a library that is
// being released) goes nowhere.
Interp* eventTarget = nullptr;  // not owned

void CV_CALL EventCallback(const char* eventName) {
  if (!eventTarget) return;
  try {
    eventTarget->pendingEvent.assign(eventName ? eventName : "");
  } catch (...) {
    // Out of memory: the event is lost, the library's call goes on.
  }
}

// A library's text, copied inside the contained call (the pointer may be bad).
void CopyText(const char* text, std::string& out) {
  if (text)
    out.assign(text);
  else
    out.clear();
}

// A path that the system gave as N characters into a MAX_PATH buffer, "" if it failed.
std::string PathOf(const char* buffer, DWORD n) {
  return n > 0 && n < MAX_PATH ? std::string(buffer, n) : std::string();
}

// The places where the system's standard search looks for a library named without a
// directory, in its order: beside the program, the system directory, the 16-bit system
// directory, the Windows directory, the current directory, PATH.
std::string SearchPlaces() {
  char buffer[MAX_PATH];
  std::string program = PathOf(buffer, GetModuleFileNameA(nullptr, buffer, MAX_PATH));
  program.erase(std::min(program.size(), program.find_last_of('\\')));
  const std::string system = PathOf(buffer, GetSystemDirectoryA(buffer, MAX_PATH));
  const std::string windows = PathOf(buffer, GetWindowsDirectoryA(buffer, MAX_PATH));
  const std::string current = PathOf(buffer, GetCurrentDirectoryA(MAX_PATH, buffer));
  std::string places =
      program + ";" + system + ";" + windows + "\\System;" + windows + ";" + current;
  if (DWORD length = GetEnvironmentVariableA("PATH", nullptr, 0)) {
    std::string path(length, '\0');
    path.resize(GetEnvironmentVariableA("PATH", path.data(), length));
    places += ";" + path;
  }
  return places;
}

// The file of the library EXTERNAL names, found as the system's standard search would
// find it: a name with a directory part is taken from the current directory, a bare name
// from the first of SearchPlaces that holds it; a name without an extension gets ".dll".
// The search is made here because the program restricts the system's own to the system
// directory. "" when there is no such file.
std::string FindExtensionLibrary(const std::string& file) {
  const size_t base = file.find_last_of("\\/:");
  if (base == std::string::npos) {
    char found[MAX_PATH];
    return PathOf(
        found, SearchPathA(SearchPlaces().c_str(), file.c_str(), ".dll", MAX_PATH, found, nullptr));
  }
  const bool hasExtension = file.find('.', base + 1) != std::string::npos;
  const std::string name = hasExtension ? file : file + ".dll";
  char full[MAX_PATH];
  return PathOf(full, GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr));
}

// Loads the library at `path`; its own dependencies are looked for beside it, beside the
// program and in the system directory. Systems without the search flags use their
// alternate order, which starts beside the library too.
HMODULE LoadExtensionLibrary(const std::string& path) {
  if (path.empty()) return nullptr;
  HMODULE module = LoadLibraryExA(
      path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

template <class Proc>
Proc Export(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

class LoadedLibrary final : public ExtensionLibrary {
 public:
  LoadedLibrary(const Interp& in, win::UniqueModule module)
      : in_(in),
        module_(std::move(module)),
        commandProc_(Export<CvCommandProc>(module_.get(), "CommandProc")),
        funcProc_(Export<CvFuncProc>(module_.get(), "FuncProc")),
        statProc_(Export<CvStatProc>(module_.get(), "StatProc")) {}
  // Records are dropped only at the end of the run; the module is released after this.
  ~LoadedLibrary() override { eventTarget = nullptr; }

  bool CallCommand(const std::string& argBlock, int32_t& status) override {
    if (!commandProc_) return false;
    std::string block = Padded(argBlock);
    int32_t result = 0;
    auto call = [&] { result = commandProc_(block.data()); };
    if (!CallContained(call)) return false;
    status = result;
    return true;
  }

  bool CallFunction(const std::string& argBlock, std::string& result, bool& gotResult,
                    int32_t& status) override {
    gotResult = false;
    if (!funcProc_) return false;
    std::string block = Padded(argBlock);
    std::string text;
    auto call = [&] { CopyText(funcProc_(block.data()), text); };
    if (!CallContained(call)) return false;
    result = std::move(text);
    gotResult = true;
    if (!statProc_) return false;
    int32_t value = 0;
    auto stat = [&] { value = statProc_(); };
    if (!CallContained(stat)) return false;
    status = value;
    return true;
  }

 private:
  // The block with zero bytes behind it, so that a library stepping over as many
  // arguments as any library asked for never reads past it.
  std::string Padded(const std::string& argBlock) const {
    std::string block = argBlock;
    block.append(static_cast<size_t>(in_.extArgCount > 0 ? in_.extArgCount : 0) + 1, '\0');
    return block;
  }

  const Interp& in_;  // not owned
  // Released when the core drops the record at the end of the run.
  win::UniqueModule module_;
  CvCommandProc commandProc_;
  CvFuncProc funcProc_;
  CvStatProc statProc_;
};

// EXTERNAL library file [, initialisation text]: error 28 unless the library loads, has
// Init and Init gives a name.
void ExternalCommand(Interp& in) {
  SetError(in, RunError::ExtensionLoad);
  if (in.extensionLibraries.size() >= static_cast<size_t>(kMaxExtensionLibraries)) return;
  std::string file = NextParam(in);
  win::UniqueModule module(LoadExtensionLibrary(FindExtensionLibrary(file)));
  if (!module) return;
  auto init = Export<CvInitProc>(module.get(), "Init");
  if (!init) return;  // not registered; released here
  auto owned = std::make_unique<LoadedLibrary>(in, std::move(module));
  LoadedLibrary& library = *owned;
  in.extensionLibraries.push_back(std::move(owned));
  std::string initText = NextParam(in);
  int32_t argCount = 0;
  int32_t bufferSize = 0;
  std::string name;
  eventTarget = &in;
  auto call = [&] {
    CopyText(init(applicationWindow, EventCallback, initText.c_str(), &argCount, &bufferSize),
             name);
  };
  // A library whose Init faults stays registered without a name: its code may already
  // be running (a timer), so it is released only at the end of the run.
  if (!CallContained(call)) name.clear();
  if (name.size() > kExtensionNameLength) name.resize(kExtensionNameLength);
  library.name = name;
  if (argCount > in.extArgCount) in.extArgCount = argCount;
  if (bufferSize > in.extBufferSize) in.extBufferSize = bufferSize;
  if (!library.name.empty()) ClearError(in);
}

}  // namespace

void InstallExtensionLibraries(Interp& in, HWND appWindow) {
  applicationWindow = appWindow;
  InstallCommand(in, Cmd::External, ExternalCommand);
}

}  // namespace cv::desktop
