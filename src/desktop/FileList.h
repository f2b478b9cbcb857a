// File listings on the system's directory search: LIST FILELIST and @FILE.
#pragma once

#include <string>

#include "desktop/FileEntryRules.h"
#include "interp/Interp.h"
#include "interp/ListTarget.h"

namespace cv::desktop {

// Adds one entry per file found under path (a directory, or a pattern) to the target,
// walking into subdirectories when the choice says so.
void ListFiles(Interp& in, const std::string& path, const FileChoice& choice, ListTarget& target);

// LIST list, FILELIST, path [, letters].
void FileListOperation(Interp& in, ListTarget& list);

// @FILE(pattern, letters): the entry of the first file found.
void FileFunction(Interp& in, std::string& result);

// Puts FILELIST into the LIST operations and @FILE into the function table.
void InstallFileListing(Interp& in);

}  // namespace cv::desktop
