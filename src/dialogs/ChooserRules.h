// The words and texts of the choosers: @DIRDLG's folder roots and @FILEDLG's filter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interp/Keywords.h"
#include "interp/Scanner.h"

namespace cv::dialogs {

// Folder roots of @DIRDLG.
enum class FolderRoot : uint8_t { None, Drives, Desktop, StartMenu, Network };
inline constexpr auto kFolderRoots = MakeKeywords<FolderRoot>(
    "DRIVESDESKTOPSTARTMENUNETWORK", {
                                         {1, FolderRoot::Drives, "DRIVES"},
                                         {7, FolderRoot::Desktop, "DESKTOP"},
                                         {14, FolderRoot::StartMenu, "STARTMENU"},
                                         {23, FolderRoot::Network, "NETWORK"},
                                     });

// @FILEDLG's filter: "*.ext" becomes "EXT files (*.ext)|*.ext" (up to three characters
// after "*.", upper-cased); other text is a filter already.
inline std::string ExpandFileFilter(std::string_view filter) {
  if (filter.substr(0, 2) != "*.") return std::string(filter);
  std::string out = UpperAscii(filter.substr(2, 3));
  out += " files (";
  out += filter;
  out += ")|";
  out += filter;
  return out;
}

}  // namespace cv::dialogs
