// A configurable extension library for the end-to-end tests of EXTERNAL.
//
// EXTERNAL's initialisation text configures it: "NAME;ARGS;BUFFER", for example
// "MyLib;2;64".  NAME "-" makes Init return a null pointer, "!" makes Init fault.  The
// tests load copies of this one file under several names, each a library of its own.
//
// Command operations (first argument): STATUS,n returns n; EVENT,name raises the event;
// ONRELEASE,name raises the event when the library is released;
// AV writes through a null pointer; RAISE raises a Windows exception; MSVC raises the
// exception code of Microsoft C++ exceptions; THROW throws a C++ exception out of the
// call; ABORT calls abort(); DEEP recurses until the stack is exhausted; CATCH throws and
// catches a C++ exception of its own and returns 0; anything else records the block and
// returns 0.
// Functions: @NAME(LAST) the last command's arguments, @NAME(ARGS, ...) these call's
// arguments, each followed by "/" up to the last non-empty one; @NAME(STATUS, n) "s"
// with status n; @NAME(AV) (or any other fault word) faults in FuncProc;
// @NAME(STATFAULT) returns "kept" and faults in StatProc; @NAME(INIT) the
// initialisation text.
// Released by the runtime (FreeLibrary, not the end of the process), it raises the event
// that ONRELEASE named, then appends its name and ";" to released.txt beside itself.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "corvane_ext.h"

namespace {

CvEventCallback raiseEvent = nullptr;
std::string initText;
std::string lastCommand;
std::string releaseEvent;
std::string result;
int32_t status = 0;
bool faultInStat = false;

// The block's arguments up to the last non-empty one, each followed by "/" (the zero
// bytes shown as "/", the padding left out).  Only the
// first bufferSize bytes are looked at: the block is at least as long as any library
// asked for.
int32_t bufferSize = 0;
std::string Render(const char* block) {
  std::string out;
  for (int32_t i = 0; i < bufferSize; ++i) out += block[i] ? block[i] : '/';
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (!out.empty()) out += '/';
  return out;
}

int32_t Number(const char* text) { return static_cast<int32_t>(std::atoi(text)); }

volatile int* nowhere = nullptr;

// Never reached: it only keeps the compiler from proving the recursion endless.
volatile int32_t deepest = -1;

// Each level keeps a block of its own alive across the next call, so the recursion
// can be neither turned into a loop nor folded away.
int32_t Descend(int32_t depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == deepest) return 0;
  return Descend(depth + 1) + frame[0];
}

void Fault(const std::string& how) {
  if (how == "AV") *nowhere = 1;
  if (how == "RAISE") RaiseException(0xE0001234, 0, 0, nullptr);
  if (how == "MSVC") RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  if (how == "THROW") throw std::runtime_error("out of the call");
  if (how == "ABORT") std::abort();
  if (how == "DEEP") Descend(0);
}

}  // namespace

CV_EXPORT const char* CV_CALL Init(void*, CvEventCallback callback, const char* text,
                                   int32_t* argCount, int32_t* bufferSizeOut) {
  raiseEvent = callback;
  initText = text;
  static std::string name;
  size_t a = initText.find(';');
  size_t b = a == std::string::npos ? a : initText.find(';', a + 1);
  name = initText.substr(0, a);
  if (a != std::string::npos) *argCount = Number(initText.c_str() + a + 1);
  if (b != std::string::npos) bufferSize = *bufferSizeOut = Number(initText.c_str() + b + 1);
  if (name == "-") return nullptr;
  if (name == "!") Fault("AV");
  return name.c_str();
}

CV_EXPORT int32_t CV_CALL CommandProc(const char* arguments) {
  std::string op = CvArgument(arguments, 0);
  lastCommand = Render(arguments);
  if (op == "STATUS") return Number(CvArgument(arguments, 1));
  if (op == "EVENT") {
    raiseEvent(CvArgument(arguments, 1));
    return 0;
  }
  if (op == "ONRELEASE") {
    releaseEvent = CvArgument(arguments, 1);
    return 0;
  }
  if (op == "CATCH") {
    try {
      throw std::runtime_error("caught inside");
    } catch (const std::exception&) {
      return 0;
    }
  }
  Fault(op);
  return 0;
}

CV_EXPORT const char* CV_CALL FuncProc(const char* arguments) {
  std::string op = CvArgument(arguments, 0);
  status = 0;
  faultInStat = false;
  if (op == "LAST") {
    result = lastCommand;
  } else if (op == "ARGS") {
    result = Render(arguments);
  } else if (op == "STATUS") {
    result = "s";
    status = Number(CvArgument(arguments, 1));
  } else if (op == "INIT") {
    result = initText;
  } else if (op == "STATFAULT") {
    result = "kept";
    faultInStat = true;
  } else {
    result.clear();
    Fault(op);
  }
  return result.c_str();
}

CV_EXPORT int32_t CV_CALL StatProc(void) {
  if (faultInStat) Fault("AV");
  return status;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  // reserved is null when the library is freed, not null when the process ends.
  if (reason != DLL_PROCESS_DETACH || reserved) return TRUE;
  if (!releaseEvent.empty() && raiseEvent) raiseEvent(releaseEvent.c_str());
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(instance, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return TRUE;
  std::string file(path, n);
  file.erase(file.find_last_of('\\') + 1);
  file += "released.txt";
  HANDLE h = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return TRUE;
  std::string line = initText.substr(0, initText.find(';')) + ";";
  DWORD written = 0;
  WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(h);
  return TRUE;
}
