/* corvane_ext.h: the interface between the Corvane runtime and an extension library.
 *
 * An extension library is a Windows DLL that adds one command and one function to the
 * script language.  A script loads it with
 *
 *     EXTERNAL mylib.dll, initialisation text
 *
 * and the runtime calls the library's Init, which answers with the library's name (say
 * "MYLIB").  From then on a script line whose command word is MYLIB (in any case) goes
 * to CommandProc, and a call @MYLIB(a, b) goes to FuncProc followed by StatProc.
 *
 * The four exports are looked up by these exact names, so they must be exported
 * undecorated (the C calling convention exports them so on 32-bit Windows; on 64-bit
 * Windows there is one convention and no decoration).  Only Init is required; a missing
 * CommandProc, FuncProc or StatProc makes the call that needs it fail with run time
 * error 27.  See sdk/README.md for building and for what the runtime guarantees.
 *
 * Plain C; usable from C++.  Texts are zero-terminated single-byte (ANSI) strings.
 */
#ifndef CORVANE_EXT_H
#define CORVANE_EXT_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define CV_CALL __cdecl /* 32-bit: the C convention; the caller removes the arguments */
#else
#define CV_CALL /* 64-bit Windows has a single calling convention */
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* --- status rules ----------------------------------------------------------------------
 * CommandProc and StatProc return a status:
 *   below 0  failure without a run time error: the script's @OK() turns false;
 *   0        success: @OK() turns true;
 *   above 0  failure that becomes the run time error of that number (ends the script
 *            unless it traps errors with OPTION ERRORTRAP, which then sees the number in
 *            @ERROR()).  Pick numbers above 29 for errors of your own. */
#define CV_STATUS_OK 0
#define CV_STATUS_FAILED (-1)

/* --- the event callback ----------------------------------------------------------------
 * Given to Init.  Call it with an event name to make the script's WAIT EVENT end and its
 * @EVENT() return that name (a copy is taken; a newer event replaces one not yet taken).
 * Call it only on the runtime's GUI thread: from inside one of your exports, or from a
 * window procedure, timer procedure or hook of yours that the runtime's message loop
 * runs.  It never fails and never calls back into the library. */
typedef void(CV_CALL* CvEventCallback)(const char* eventName);

/* --- the argument block ----------------------------------------------------------------
 * CommandProc and FuncProc receive one block: the arguments in order, each followed by
 * one zero byte, then zero bytes:
 *
 *     EXTERNAL-name first, second     ->   "first\0second\0\0\0..."
 *
 * Variables and functions in the arguments are expanded and double quotes removed
 * before the call.  The runtime reads as many arguments as the largest argCount that
 * any loaded library asked for (at least one), stopping early when the largest
 * bufferSize is used up; an argument that does not fit is cut.  So you may receive more
 * arguments than you asked for, and arguments you did not receive read as empty.  The
 * block is valid only during the call.  CvArgument walks it. */

/* The argument after arg (arg itself is one argument of the block). */
static inline const char* CvNextArgument(const char* arg) {
  while (*arg) ++arg;
  return arg + 1;
}

/* Argument number index (0 for the first) of the block; "" when not given.  Safe for
 * index below the argCount you asked for: the runtime pads every block so that walking
 * that far never leaves it. */
static inline const char* CvArgument(const char* block, int index) {
  const char* arg = block;
  while (index-- > 0) arg = CvNextArgument(arg);
  return arg;
}

/* --- the four exports ------------------------------------------------------------------ */

/* Init: called once by EXTERNAL.
 *   appWindow   the runtime's hidden application window (an HWND); you may use it as
 *               the owner of your windows;
 *   raiseEvent  the event callback above, valid until the run ends;
 *   initText    EXTERNAL's second parameter (may be empty);
 *   argCount    store the number of arguments your CommandProc and FuncProc want;
 *   bufferSize  store the size in bytes of the argument block you need (all arguments
 *               with their zero bytes).
 * Both integers are 0 when Init is called.  Return your name: at most 11 characters
 * count (the rest is cut off), matched without regard to case.  An empty name or a null
 * pointer leaves the library loaded but unreachable, and EXTERNAL fails with run time
 * error 28.  The runtime copies the name at once. */
typedef const char*(CV_CALL* CvInitProc)(void* appWindow, CvEventCallback raiseEvent,
                                         const char* initText, int32_t* argCount,
                                         int32_t* bufferSize);

/* CommandProc: a script line "NAME arguments".  Returns a status. */
typedef int32_t(CV_CALL* CvCommandProc)(const char* arguments);

/* FuncProc: a call "@NAME(arguments)".  Returns the result text (null means empty), which
 * must stay valid until the runtime calls StatProc right after; the runtime copies it. */
typedef const char*(CV_CALL* CvFuncProc)(const char* arguments);

/* StatProc: the status of the FuncProc call just made. */
typedef int32_t(CV_CALL* CvStatProc)(void);

#ifndef CORVANE_EXT_RUNTIME
/* Declarations for the library's own source: define them with CV_EXPORT in front. */
#ifdef _WIN32
#define CV_EXPORT __declspec(dllexport)
#else
#define CV_EXPORT
#endif
CV_EXPORT const char* CV_CALL Init(void* appWindow, CvEventCallback raiseEvent,
                                   const char* initText, int32_t* argCount, int32_t* bufferSize);
CV_EXPORT int32_t CV_CALL CommandProc(const char* arguments);
CV_EXPORT const char* CV_CALL FuncProc(const char* arguments);
CV_EXPORT int32_t CV_CALL StatProc(void);
#endif

#ifdef __cplusplus
}
#endif

#endif /* CORVANE_EXT_H */
