// cursorat: which cursor the program shows at a point.  Under Wine each process has
// handles of its own for the system's cursors, and another process's cursor handle
// cannot be looked into (GetIconInfo fails), so the driver asks the program itself:
// a thread of ours in it runs LoadCursor(NULL, IDC_...) for each shape, and the
// handles it returns are compared with the one GetCursorInfo reports.
#include <cstdlib>
#include <cstring>

// clang-format off
#include "Drive.h"  // first: windows.h before the other Windows headers
#include <psapi.h>
// clang-format on

namespace drive {
namespace {

const struct {
  LPCSTR id;
  const char* name;
} kShapes[] = {{IDC_ARROW, "arrow"}, {IDC_WAIT, "wait"},       {IDC_CROSS, "cross"},
               {IDC_HAND, "hand"},   {IDC_IBEAM, "ibeam"},     {IDC_APPSTARTING, "appstarting"},
               {IDC_NO, "no"},       {IDC_SIZEALL, "sizeall"}, {IDC_HELP, "help"}};
constexpr size_t kShapeCount = sizeof kShapes / sizeof kShapes[0];
constexpr size_t kStubSize = 32;

#if defined(__x86_64__)
// Where user32's LoadCursorA is in the other process (its user32 may sit elsewhere).
ULONG_PTR LoadCursorThere(HANDLE process) {
  HMODULE ours = GetModuleHandleA("user32.dll");
  auto here = reinterpret_cast<ULONG_PTR>(GetProcAddress(ours, "LoadCursorA"));
  HMODULE modules[512];
  DWORD bytes = 0;
  if (!here || !K32EnumProcessModules(process, modules, sizeof modules, &bytes)) return 0;
  for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
    char name[MAX_PATH] = "";
    K32GetModuleBaseNameA(process, modules[i], name, sizeof name);
    if (IEquals(name, "user32.dll")) {
      return here - reinterpret_cast<ULONG_PTR>(ours) + reinterpret_cast<ULONG_PTR>(modules[i]);
    }
  }
  return 0;
}
#endif

// The program's handles of the shapes in kShapes (0 where that failed).
bool ProgramCursors(DWORD pid, ULONG_PTR handles[kShapeCount]) {
#if defined(__x86_64__)
  HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                   PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                               FALSE, pid);
  if (!process) return false;
  BOOL wow64 = FALSE;
  IsWow64Process(process, &wow64);
  ULONG_PTR loadCursor = wow64 ? 0 : LoadCursorThere(process);
  void* code = loadCursor ? VirtualAllocEx(process, nullptr, kStubSize * kShapeCount,
                                           MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE)
                          : nullptr;
  bool ok = code != nullptr;
  if (ok) {
    // Each: xor rcx,rcx; mov rdx,ID; mov rax,LoadCursorA; jmp rax (returning to the
    // thread's start, which ends the thread with the handle as its exit code).
    unsigned char stubs[kStubSize * kShapeCount] = {};
    for (size_t i = 0; i < kShapeCount; ++i) {
      unsigned char* s = stubs + i * kStubSize;
      auto id = reinterpret_cast<ULONG_PTR>(kShapes[i].id);
      const unsigned char head[] = {0x48, 0x31, 0xC9, 0x48, 0xBA};
      std::memcpy(s, head, sizeof head);
      std::memcpy(s + 5, &id, 8);
      s[13] = 0x48;
      s[14] = 0xB8;
      std::memcpy(s + 15, &loadCursor, 8);
      s[23] = 0xFF;
      s[24] = 0xE0;
    }
    ok = WriteProcessMemory(process, code, stubs, sizeof stubs, nullptr) &&
         FlushInstructionCache(process, code, sizeof stubs);
  }
  for (size_t i = 0; ok && i < kShapeCount; ++i) {
    auto start = reinterpret_cast<LPTHREAD_START_ROUTINE>(static_cast<char*>(code) + i * kStubSize);
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, start, nullptr, 0, nullptr);
    DWORD exitCode = 0;
    ok = thread && WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0 &&
         GetExitCodeThread(thread, &exitCode);
    if (thread) CloseHandle(thread);
    handles[i] = exitCode;
  }
  if (code) VirtualFreeEx(process, code, 0, MEM_RELEASE);
  CloseHandle(process);
  return ok;
#else
  (void)pid;
  (void)handles;
  return false;
#endif
}

bool ParseInt(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 0);
  return *end == '\0';
}

}  // namespace

int CursorAt(const Options& o) {
  long x = 0, y = 0;
  if (!ParseInt(o.args[2], &x) || !ParseInt(o.args[3], &y))
    return Fail("cursorat: X and Y must be numbers");
  HWND top = WaitFor(o);
  if (!top) return 1;
  if (!BringToFront(top, o.target.timeoutMs)) return Fail("cannot bring the window to the front");
  DWORD pid = 0;
  GetWindowThreadProcessId(top, &pid);
  ULONG_PTR handles[kShapeCount] = {};
  if (!ProgramCursors(pid, handles)) return Fail("cannot learn the program's cursor handles");
  POINT p{x, y};
  ClientToScreen(top, &p);
  // A move onto the point itself, not just a jump there; the shape counts once the
  // window there has handled the move (and set its cursor).
  if (!MoveMouse(p.x - 1, p.y) || !MoveMouse(p.x, p.y))
    return Fail("the pointer did not get to the point");
  if (!InputHandled(WindowFromPoint(p), o.target.timeoutMs))
    return Fail("the window at the point did not handle the move");
  CURSORINFO info{};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info)) return Fail("GetCursorInfo failed");
  const char* name = info.flags & CURSOR_SHOWING ? "other" : "hidden";
  for (size_t i = 0; i < kShapeCount; ++i) {
    if (info.hCursor && reinterpret_cast<ULONG_PTR>(info.hCursor) == handles[i])
      name = kShapes[i].name;
  }
  PrintLine(std::string("cursor ") + name);
  return 0;
}

}  // namespace drive
