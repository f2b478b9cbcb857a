// INI files from a script: the INIFILE command and @INIREAD, on the system's private
// profile calls.
#pragma once

#include <string>
#include <string_view>

#include "interp/Interp.h"

namespace cv::desktop {

// The section name as written to the file: while the prefix is active,
// IniSectionPrefix + "\" + section.
std::string IniSection(const Interp& in, std::string_view section);

// INIFILE OPEN, file | WRITE, section, key, value.
void IniFileCommand(Interp& in);

// @INIREAD(section, key, default).
void IniReadFunction(Interp& in, std::string& result);

// Puts REGISTRY and INIFILE into the command table and @REGREAD and @INIREAD into the
// function table.
void InstallRegistryIniCommands(Interp& in);
void InstallRegistryIniFunctions(Interp& in);

}  // namespace cv::desktop
