// INIFILE and @INIREAD on GetPrivateProfileStringA / WritePrivateProfileStringA, and the
// installers of the registry and INI handlers.
#include "win/IniFiles.h"

#include <array>
#include <cstdint>

#include "interp/Scanner.h"
#include "win/Handles.h"
#include "win/Registry.h"

namespace cv::win {
namespace {

enum class IniWord : uint8_t { None, Open, Write };
// Each word's 1-based position in the packed text: OPEN at 1, WRITE at 5.
constexpr auto kIniWords =
    MakeKeywords<IniWord>("OPENWRITE", {{1, IniWord::Open, "OPEN"}, {5, IniWord::Write, "WRITE"}});

// What the system's INI reading gives: at most 255 characters.
constexpr size_t kIniValueBuffer = 256;

// Naming a file also turns the section prefix off, so later sections are used as given.
void OpenIniFile(Interp& in) {
  std::string name = NextParamRequired(in);
  if (in.errorCode != 0) return;
  in.iniFileName = name;
  in.iniPrefixActive = false;
}

void WriteIniEntry(Interp& in) {
  // The value is never a null pointer, so the key is always written, possibly empty, and never
  // deleted.
  std::string section = IniSection(in, NextParamOrDefault(in, "Default"));
  std::string key = NextParamRequired(in);
  std::string value = NextParam(in);
  if (in.errorCode != 0) return;
  WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), in.iniFileName.c_str());
}

}  // namespace

// With the prefix active, sections nest under it: prefix "App" and section "Main" give "App\Main".
std::string IniSection(const Interp& in, std::string_view section) {
  if (!in.iniPrefixActive) return std::string(section);
  std::string full = in.iniSectionPrefix;
  full.push_back('\\');
  full.append(section);
  return full;
}

void IniFileCommand(Interp& in) {
  std::string operation = NextParamRequired(in);
  if (in.errorCode != 0) return;
  // An unknown word falls to default. SetErrorIfNone keeps any error the lookup already set.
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
  // An empty key is an error and clears result, though the section and fallback were already read.
  if (key.empty()) {
    SetError(in, RunError::MissingArgument);
    result.clear();
    return;
  }
  std::array<char, kIniValueBuffer> buffer{};
  DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                     static_cast<DWORD>(buffer.size()), in.iniFileName.c_str());
  // n counts the characters copied without the terminator, at most 255 here, so longer values come
  // back cut.
  result.assign(buffer.data(), n);
}

void InstallRegistryIniCommands(Interp& in) {
  in.commands[static_cast<size_t>(Cmd::Registry)] = RegistryCommand;
  in.commands[static_cast<size_t>(Cmd::IniFile)] = IniFileCommand;
}

void InstallRegistryIniFunctions(Interp& in) {
  in.functions[static_cast<size_t>(Fn::RegRead)] = RegReadFunction;
  in.functions[static_cast<size_t>(Fn::IniRead)] = IniReadFunction;
}

}  // namespace cv::win
