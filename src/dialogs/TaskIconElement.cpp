// Placeholder until the element kind is built.
#include "dialogs/Elements.h"

namespace cv::dialogs {

void BuildTaskIcon(ElementBuild& b) { Unavailable(b.in, "TASKICON"); }

}  // namespace cv::dialogs
