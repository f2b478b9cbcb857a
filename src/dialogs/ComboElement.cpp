// Placeholder until the element kind is built.
#include "dialogs/Elements.h"

namespace cv::dialogs {

void BuildCombo(ElementBuild& b) { Unavailable(b.in, "COMBO"); }

}  // namespace cv::dialogs
