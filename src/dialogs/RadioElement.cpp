// Placeholder until the element kind is built.
#include "dialogs/Elements.h"

namespace cv::dialogs {

void BuildRadio(ElementBuild& b) { Unavailable(b.in, "RADIO"); }

}  // namespace cv::dialogs
