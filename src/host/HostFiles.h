// The Windows side of the host seam for files, directories, the clock, the environment
// and the regional settings (the ANSI calls).
#pragma once

#include <string>

#include "interp/Host.h"

namespace cv::host::files {

// The user's regional conventions, in the format codes of @DATETIME.
LocaleConventions ReadUserLocale();
CivilTime LocalNow();
HostOutcome EnvironmentValue(const std::string& name, std::string& value);

HostOutcome CopyOneFile(const std::string& from, const std::string& to, bool keepExisting);
HostOutcome RenameFile(const std::string& from, const std::string& to);
HostOutcome RemoveFile(const std::string& name);
HostOutcome UpdateFileStamp(const std::string& name, const ValueChange& change);
HostOutcome UpdateFileAttributes(const std::string& name, const ValueChange& change);
HostOutcome MakeDirectory(const std::string& path);
HostOutcome ChangeDirectory(const std::string& path);
HostOutcome RemoveEmptyDirectory(const std::string& path);

}  // namespace cv::host::files
