// Placeholder until LIST DROPFILES is built.
#include "dialogs/DlgForm.h"

namespace cv::dialogs {

void InstallDropFiles(Interp&) {}

}  // namespace cv::dialogs
