// INIFILE and @INIREAD on GetPrivateProfileStringA / WritePrivateProfileStringA, and the
// installers of the registry and INI handlers.
#include "desktop/IniFiles.h"

#include <array>
#include <cstdint>

#include "desktop/Registry.h"
#include "interp/Scanner.h"
#include "win/Handles.h"

namespace cv::desktop {
namespace {

enum class IniWord : uint8_t { None, Open, Write };
constexpr auto kIniWords =
    MakeKeywords<IniWord>("OPENWRITE", {{1, IniWord::Open, "OPEN"}, {5, IniWord::Write, "WRITE"}});

// What the system's INI reading gives: at most 255 characters.
constexpr size_t kIniValueBuffer = 256;

void OpenIniFile(Interp& in) {
  std::string name = NextParamRequired(in);
  if (HasError(in)) return;
  in.iniFileName = name;
  in.iniPrefixActive = false;
}

// The longest value the system's INI writer stores whole: the value and its end mark
// must fit a counted wide string of at most 65,535 bytes; a longer one is stored cut.
constexpr size_t kIniValueMax = 32766;

// True when writing the entry would change the file's structure rather than set one
// value: a line break or a NUL anywhere (new lines, or a name cut short), "=" in the
// key (another key's entry), a key that starts with "[" or ";" after blanks (a section
// or a comment line), "]" in the section (its header ends early), or a value the writer
// would cut.
bool ChangesIniStructure(std::string_view section, std::string_view key, std::string_view value) {
  constexpr std::string_view kBreaks("\r\n\0", 3);
  for (std::string_view part : {section, key, value})
    if (part.find_first_of(kBreaks) != std::string_view::npos) return true;
  if (section.find(']') != std::string_view::npos) return true;
  if (key.find('=') != std::string_view::npos) return true;
  size_t first = key.find_first_not_of(" \t\v\f");
  if (first != std::string_view::npos && (key[first] == '[' || key[first] == ';')) return true;
  return value.size() > kIniValueMax;
}

// WRITE, section, key, value: OkFlag tells whether the entry was written; an entry that
// would change the file's structure is not written.
void WriteIniEntry(Interp& in) {
  std::string section = IniSection(in, NextParamOrDefault(in, "Default"));
  std::string key = NextParamRequired(in);
  std::string value = NextParam(in);
  if (HasError(in)) return;
  if (ChangesIniStructure(section, key, value)) {
    in.okFlag = false;
    return;
  }
  in.okFlag = WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                         in.iniFileName.c_str()) != 0;
}

}  // namespace

std::string IniSection(const Interp& in, std::string_view section) {
  if (!in.iniPrefixActive) return std::string(section);
  std::string full = in.iniSectionPrefix;
  full.push_back('\\');
  full.append(section);
  return full;
}

void IniFileCommand(Interp& in) {
  std::string operation = NextParamRequired(in);
  if (HasError(in)) return;
  switch (LookupKeyword(in, operation, kIniWords)) {
    case IniWord::Open:
      OpenIniFile(in);
      break;
    case IniWord::Write:
      WriteIniEntry(in);
      break;
    default:
      SetErrorIfNone(in, RunError::UnknownOperation);
      break;
  }
}

void IniReadFunction(Interp& in, std::string& result) {
  std::string section = IniSection(in, NextArgOrDefault(in, "Default"));
  std::string key = NextArg(in);
  std::string fallback = NextArg(in);
  if (key.empty()) {
    SetError(in, RunError::MissingArgument);
    result.clear();
    return;
  }
  std::array<char, kIniValueBuffer> buffer{};
  DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                     static_cast<DWORD>(buffer.size()), in.iniFileName.c_str());
  result.assign(buffer.data(), n);
}

constexpr CommandRow kRegistryIniCommands[] = {
    {Cmd::Registry, RegistryCommand},
    {Cmd::IniFile, IniFileCommand},
};

void InstallRegistryIniCommands(Interp& in) { InstallCommands(in, kRegistryIniCommands); }

constexpr FunctionRow kRegistryIniFunctions[] = {
    {Fn::RegRead, RegReadFunction},
    {Fn::IniRead, IniReadFunction},
};

void InstallRegistryIniFunctions(Interp& in) { InstallFunctions(in, kRegistryIniFunctions); }

}  // namespace cv::desktop
