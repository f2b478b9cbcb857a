/* An extension library without Init: EXTERNAL must refuse it (error 28). */
#include "corvane_ext.h"

CV_EXPORT int32_t CV_CALL CommandProc(const char* arguments) {
  (void)arguments;
  return 0;
}
