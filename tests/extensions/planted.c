/* A library planted beside a program under the name of a system library (built as
 * version.dll, winmm.dll and comctl32.dll): once loaded, it writes the file
 * planted-NAME.txt beside itself, which the planting scenario looks for. It stands in
 * for every function the runtime (and Wine's own user32) takes from those libraries,
 * each one failing, so that a program that loads it still starts and shows what it got. */
#define WIN32_LEAN_AND_MEAN /* the real declarations would clash with these */
#include <windows.h>

#define PLANTED __declspec(dllexport)
#define MCI_UNRECOGNIZED_COMMAND 261

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char path[MAX_PATH + 32];
  DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  /* C:\dir\version.dll -> C:\dir\planted-version.txt */
  char* name = path + length;
  while (name > path && name[-1] != '\\' && name[-1] != '/') --name;
  char base[MAX_PATH];
  lstrcpynA(base, name, MAX_PATH);
  char* dot = base + lstrlenA(base);
  while (dot > base && *dot != '.') --dot;
  if (*dot == '.') *dot = '\0';
  wsprintfA(name, "planted-%s.txt", base);
  HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, "loaded\r\n", 8, &written, NULL);
    CloseHandle(file);
  }
  return TRUE;
}

/* version.dll */
PLANTED DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR name, LPDWORD handle) {
  (void)name;
  if (handle) *handle = 0;
  return 0;
}
PLANTED BOOL WINAPI GetFileVersionInfoA(LPCSTR name, DWORD handle, DWORD size, LPVOID data) {
  (void)name, (void)handle, (void)size, (void)data;
  return FALSE;
}
PLANTED BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR path, LPVOID* data, PUINT length) {
  (void)block, (void)path, (void)data, (void)length;
  return FALSE;
}

/* version.dll as Wine's own user32 takes it */
PLANTED DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR name, LPDWORD handle) {
  (void)name;
  if (handle) *handle = 0;
  return 0;
}
PLANTED BOOL WINAPI GetFileVersionInfoW(LPCWSTR name, DWORD handle, DWORD size, LPVOID data) {
  (void)name, (void)handle, (void)size, (void)data;
  return FALSE;
}
PLANTED BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR path, LPVOID* data, PUINT length) {
  (void)block, (void)path, (void)data, (void)length;
  return FALSE;
}

/* winmm.dll */
PLANTED BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) {
  (void)sound, (void)module, (void)flags;
  return FALSE;
}
PLANTED DWORD WINAPI mciSendStringA(LPCSTR command, LPSTR answer, UINT size, HWND window) {
  (void)command, (void)answer, (void)size, (void)window;
  return MCI_UNRECOGNIZED_COMMAND;
}
PLANTED BOOL WINAPI mciGetErrorStringA(DWORD error, LPSTR text, UINT size) {
  (void)error;
  if (text && size > 0) lstrcpynA(text, "planted", (int)size);
  return TRUE;
}

/* comctl32.dll */
PLANTED BOOL WINAPI InitCommonControlsEx(const void* controls) {
  (void)controls;
  return FALSE;
}
