// What "cvpack list" shows of a container: where it lies, its header and every block.
#pragma once

#include <string>

#include "container/ContainerScan.h"

namespace cvpack {

// The listing of a container walked with its blocks kept, one line per item, each ended by
// "\n".  file is the name shown in the first line.
std::string ListingText(const std::string& file, const cv::ContainerScan& scan);

}  // namespace cvpack
