// System libraries loaded from the system directory only. Windows maps its known DLLs
// (kernel32, user32, gdi32, shell32, ...) from the system directory whatever the search
// order says; every other library the programs use (winmm, version) would be looked for
// beside the program first, so a file of that name in a downloads folder would run. The
// programs therefore import only known DLLs (comctl32 comes through the manifest) and
// resolve the functions of the others here, at their first use. Header only: the console
// tools, which link no Windows layer, call RestrictLibrarySearch too.
#pragma once

#include <windows.h>

#include <cwchar>

namespace cv::win {

// Makes the system directory the only place searched for libraries loaded by name from
// now on, by the program and by the system libraries it calls. The first call of main.
// Windows 7 without its loader update lacks the call; nothing changes there.
inline void RestrictLibrarySearch() {
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  FARPROC proc = kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
  if (!proc) return;
  // Through void (*)(): a function pointer of the right type from GetProcAddress's.
  auto setDirectories = reinterpret_cast<SetDirectories>(reinterpret_cast<void (*)()>(proc));
  setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The system library `name` ("winmm.dll") by its full path in the system directory, its
// own dependencies from there too; null when it cannot be loaded. The full path also
// passes over a library of the same name that something else loaded before. Systems
// without the search flag look for the dependencies beside the library first.
inline HMODULE LoadSystemLibrary(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + 1 + std::wcslen(name) >= MAX_PATH) return nullptr;
  path[length] = L'\\';
  std::wcscpy(path + length + 1, name);
  if (HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
  if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// The function `name` of a system library as a pointer of the declared function's type
// (`Function` is decltype(PlaySoundA): the calling convention comes with it), or null
// when the library or the function is missing. The library stays loaded.
template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name) {
  HMODULE module = LoadSystemLibrary(library);
  FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
  return proc ? reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(proc)) : nullptr;
}

}  // namespace cv::win
