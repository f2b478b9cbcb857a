// The words and texts of the choosers: @DIRDLG's folder roots with their folders'
// numbers, and @FILEDLG's filter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interp/Keywords.h"
#include "interp/Scanner.h"

namespace cv::dialogs {

// Folder roots of @DIRDLG, each with the number of its folder (the system's CSIDL
// values, proved equal where the folder browser is called).
inline constexpr int kFolderDesktop = 0x0000;
inline constexpr int kFolderStartMenu = 0x000B;
inline constexpr int kFolderDrives = 0x0011;
inline constexpr int kFolderNetwork = 0x0012;

enum class FolderRoot : uint8_t { None, Drives, Desktop, StartMenu, Network };
inline constexpr auto kFolderRoots = MakeKeywords<FolderRoot, int>(
    "DRIVESDESKTOPSTARTMENUNETWORK", {
                                         {1, FolderRoot::Drives, "DRIVES", kFolderDrives},
                                         {7, FolderRoot::Desktop, "DESKTOP", kFolderDesktop},
                                         {14, FolderRoot::StartMenu, "STARTMENU", kFolderStartMenu},
                                         {23, FolderRoot::Network, "NETWORK", kFolderNetwork},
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
