// A DDE server for the @DDEITEM scenarios: service "CvDdeTest", topic "Test".  Each item
// that can be requested answers in its own way: "Now" at once, "Late" after 3 s of sleep
// (the server is busy meanwhile), "Blocked" 3 s later while the server stays responsive
// (the request is blocked and let through by a timer), "Never" not at all (blocked for
// good), "Hang" after 15 s of sleep; "Busy" answers at once and then sleeps 12 s, so that
// the next client finds it busy from the start; "Close" never answers and asks the
// window whose caption is the command line to close (as its close box does) while the
// request waits.  Other items are refused.  The server ends with the process of that
// window (which must exist when the server starts), and by itself after two minutes.
#include <windows.h>
// clang-format off
#include <ddeml.h>
// clang-format on

#include <cstring>

namespace {

DWORD instance = 0;
HCONV blockedConversation = nullptr;
bool released = false;
const char* clientCaption = "";
// A thread message of the server to itself: sleep wParam milliseconds.
constexpr UINT kSleepMessage = WM_APP;

HDDEDATA Text(HSZ item, const char* text) {
  auto bytes = reinterpret_cast<LPBYTE>(const_cast<char*>(text));
  return DdeCreateDataHandle(instance, bytes, static_cast<DWORD>(std::strlen(text) + 1), 0, item,
                             CF_TEXT, 0);
}

bool Is(HSZ name, const char* text) {
  char buffer[64] = {};
  DdeQueryStringA(instance, name, buffer, sizeof buffer, CP_WINANSI);
  return lstrcmpiA(buffer, text) == 0;
}

void CALLBACK LetThrough(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  released = true;
  DdeEnableCallback(instance, blockedConversation, EC_ENABLEALL);
}

void CALLBACK Quit(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

HDDEDATA Request(HCONV conversation, HSZ item) {
  if (Is(item, "Now")) return Text(item, "now");
  if (Is(item, "Late")) {
    Sleep(3000);
    return Text(item, "late");
  }
  if (Is(item, "Hang")) {
    Sleep(15000);
    return Text(item, "hang");
  }
  if (Is(item, "Busy")) {  // the sleep comes after this answer has been posted
    PostThreadMessageA(GetCurrentThreadId(), kSleepMessage, 12000, 0);
    return Text(item, "busy");
  }
  if (Is(item, "Blocked")) {
    if (released) {  // called again by DdeEnableCallback
      released = false;
      return Text(item, "blocked");
    }
    blockedConversation = conversation;
    SetTimer(nullptr, 0, 3000, LetThrough);
    return CBR_BLOCK;
  }
  if (Is(item, "Never")) return CBR_BLOCK;
  if (Is(item, "Close")) {
    if (HWND window = FindWindowA(nullptr, clientCaption))
      PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return CBR_BLOCK;
  }
  return nullptr;
}

HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item,
                           HDDEDATA, ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(static_cast<UINT_PTR>(Is(topic, "Test")));
    case XTYP_REQUEST:
      return format == CF_TEXT ? Request(conversation, item) : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  clientCaption = commandLine;
  if (DdeInitializeA(&instance, Callback,
                     APPCLASS_STANDARD | CBF_FAIL_ADVISES | CBF_FAIL_POKES | CBF_FAIL_EXECUTES,
                     0) != DMLERR_NO_ERROR)
    return 1;
  HSZ service = DdeCreateStringHandleA(instance, "CvDdeTest", CP_WINANSI);
  if (!DdeNameService(instance, service, nullptr, DNS_REGISTER)) return 1;
  SetTimer(nullptr, 0, 120000, Quit);
  DWORD clientId = 0;
  GetWindowThreadProcessId(FindWindowA(nullptr, clientCaption), &clientId);
  HANDLE client = clientId ? OpenProcess(SYNCHRONIZE, FALSE, clientId) : nullptr;
  for (bool quit = false; !quit;) {
    const DWORD woke =
        MsgWaitForMultipleObjects(client ? 1 : 0, &client, FALSE, INFINITE, QS_ALLINPUT);
    if (client && woke == WAIT_OBJECT_0) break;  // the client has ended
    MSG msg;
    while (!quit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT)
        quit = true;
      else if (!msg.hwnd && msg.message == kSleepMessage)
        Sleep(static_cast<DWORD>(msg.wParam));
      else
        DispatchMessageA(&msg);
    }
  }
  if (client) CloseHandle(client);
  DdeNameService(instance, service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(instance, service);
  DdeUninitialize(instance);
  return 0;
}
