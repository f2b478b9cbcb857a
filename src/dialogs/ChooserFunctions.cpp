// Placeholder until @FILEDLG and @DIRDLG are built.
#include "dialogs/DlgForm.h"

namespace cv::dialogs {

void InstallChooserFunctions(Interp&) {}

}  // namespace cv::dialogs
