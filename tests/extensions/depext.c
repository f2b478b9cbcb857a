/* An extension library that needs a DLL of its own (helper.c, cvhelper.dll): it loads only
 * where that DLL is found, and Init answers with the name the helper gives. */
#include "corvane_ext.h"

__declspec(dllimport) const char* HelperName(void);

CV_EXPORT const char* CV_CALL Init(void* appWindow, CvEventCallback raiseEvent,
                                   const char* initText, int32_t* argCount, int32_t* bufferSize) {
  (void)appWindow, (void)raiseEvent, (void)initText;
  *argCount = 1;
  *bufferSize = 64;
  return HelperName();
}
