// Placeholder until the element kind is built.
#include "dialogs/Elements.h"

namespace cv::dialogs {

void BuildBitmap(ElementBuild& b) { Unavailable(b.in, "BITMAP"); }

}  // namespace cv::dialogs
