/* sample.c: an extension library for Corvane, as a starting point for your own.
 *
 *   EXTERNAL sample.dll              loads it; its name is SAMPLE
 *   SAMPLE TIMER, 500, TICK          raises the event TICK once, 500 ms from now
 *   SAMPLE STOP                      cancels a timer that has not fired yet
 *   @SAMPLE(REVERSE, text)           the text backwards
 *   @SAMPLE(INIT)                    the initialisation text EXTERNAL gave
 *
 * An unknown operation is the run time error 30.  Build: see sdk/README.md. */
#define WIN32_LEAN_AND_MEAN
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "corvane_ext.h"

#define SAMPLE_ARGUMENTS 3
#define SAMPLE_BUFFER 1024
#define SAMPLE_UNKNOWN_OPERATION 30

static CvEventCallback raiseEvent;
static char initText[256];
static char pendingEvent[64];
static UINT_PTR timer;
static char result[SAMPLE_BUFFER];
static int32_t status;

static void StopTimer(void) {
  if (timer) KillTimer(NULL, timer);
  timer = 0;
}

/* Runs inside the runtime's message loop, on its GUI thread: the one place besides the
 * exports where the event callback may be called. */
static void CALLBACK TimerFired(HWND window, UINT message, UINT_PTR id, DWORD time) {
  (void)window;
  (void)message;
  (void)id;
  (void)time;
  StopTimer();
  raiseEvent(pendingEvent);
}

CV_EXPORT const char* CV_CALL Init(void* appWindow, CvEventCallback callback, const char* text,
                                   int32_t* argCount, int32_t* bufferSize) {
  (void)appWindow;
  raiseEvent = callback;
  strncpy(initText, text, sizeof initText - 1);
  *argCount = SAMPLE_ARGUMENTS;
  *bufferSize = SAMPLE_BUFFER;
  return "SAMPLE";
}

CV_EXPORT int32_t CV_CALL CommandProc(const char* arguments) {
  const char* operation = CvArgument(arguments, 0);
  if (_stricmp(operation, "TIMER") == 0) {
    int ms = atoi(CvArgument(arguments, 1));
    StopTimer();
    strncpy(pendingEvent, CvArgument(arguments, 2), sizeof pendingEvent - 1);
    timer = SetTimer(NULL, 0, ms > 0 ? (UINT)ms : 1, TimerFired);
    return timer ? CV_STATUS_OK : CV_STATUS_FAILED;
  }
  if (_stricmp(operation, "STOP") == 0) {
    StopTimer();
    return CV_STATUS_OK;
  }
  return SAMPLE_UNKNOWN_OPERATION;
}

CV_EXPORT const char* CV_CALL FuncProc(const char* arguments) {
  const char* operation = CvArgument(arguments, 0);
  status = CV_STATUS_OK;
  result[0] = '\0';
  if (_stricmp(operation, "REVERSE") == 0) {
    const char* text = CvArgument(arguments, 1);
    size_t n = strlen(text);
    if (n > sizeof result - 1) n = sizeof result - 1; /* other libraries may ask for more */
    for (size_t i = 0; i < n; ++i) result[i] = text[n - 1 - i];
    result[n] = '\0';
  } else if (_stricmp(operation, "INIT") == 0) {
    strcpy(result, initText);
  } else {
    status = SAMPLE_UNKNOWN_OPERATION;
  }
  return result;
}

CV_EXPORT int32_t CV_CALL StatProc(void) { return status; }

/* The runtime releases the library at the end of the run without calling it first: a
 * timer still set would fire into code that is gone. */
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_DETACH) StopTimer();
  return TRUE;
}
