// Placeholder until the element kind is built.
#include "dialogs/Elements.h"

namespace cv::dialogs {

void BuildList(ElementBuild& b) { Unavailable(b.in, "LIST"); }

}  // namespace cv::dialogs
