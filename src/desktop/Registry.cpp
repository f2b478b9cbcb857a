// REGISTRY and @REGREAD on the Win32 registry (the ANSI calls).
#include "desktop/Registry.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "interp/Scanner.h"
#include "win/RegistryKey.h"

namespace cv::desktop {
namespace {

// A root name's key by its number (HKEY_CLASSES_ROOT is 0x80000000, and so on): a key
// handle is no constant, so each row carries the number and RegistryRoot makes the
// handle of it as the system's headers do.
constexpr LONG PredefinedKey(uint32_t number) { return static_cast<LONG>(number); }

enum class RootWord : uint8_t { None, Root, CurUser, Users, Local, Stats };
constexpr auto kRootWords = MakeKeywords<RootWord, LONG>(
    "ROOTCURUSERSLOCALSTATS", {
                                  {1, RootWord::Root, "ROOT", PredefinedKey(0x80000000)},
                                  {5, RootWord::CurUser, "CURUSER", PredefinedKey(0x80000001)},
                                  {8, RootWord::Users, "USERS", PredefinedKey(0x80000003)},
                                  {13, RootWord::Local, "LOCAL", PredefinedKey(0x80000002)},
                                  {18, RootWord::Stats, "STATS", PredefinedKey(0x80000006)},
                              });

enum class RegistryWord : uint8_t { None, Write, Delete };
constexpr auto kRegistryWords = MakeKeywords<RegistryWord>(
    "WRITEDELETE", {{1, RegistryWord::Write, "WRITE"}, {6, RegistryWord::Delete, "DELETE"}});

// The root name DEFAULT: the current user with the default key in front of the path.
bool ApplyDefaultRoot(std::string& rootName, std::string& keyPath) {
  if (!EqualsIgnoreCase(rootName, "DEFAULT")) return false;
  rootName = "CURUSER";
  keyPath.insert(0, kDefaultRegistryKey);
  return true;
}

// The buffer size for values, never below one byte.
size_t BufferSize(const Interp& in) {
  return static_cast<size_t>(std::max<int32_t>(in.regBufferSize, 1));
}

bool SetValue(HKEY key, const std::string& name, DWORD type, const void* data, size_t size) {
  return RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data),
                        static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

// WRITE after the root and key path: the type of the existing value chooses how the
// value text is stored.
void WriteValue(Interp& in, HKEY root, const std::string& keyPath) {
  win::UniqueHkey key = win::CreateKey(root, keyPath, KEY_ALL_ACCESS);
  in.okFlag = static_cast<bool>(key);
  if (!in.okFlag) return;

  std::string valueName = NextParam(in);
  std::string text = NextParam(in);

  DWORD type = REG_NONE;
  bool exists = RegQueryValueExA(key.get(), valueName.c_str(), nullptr, &type, nullptr, nullptr) ==
                ERROR_SUCCESS;

  if (!exists || type == REG_SZ) {
    in.okFlag = SetValue(key.get(), valueName, REG_SZ, text.c_str(), text.size() + 1);
    return;
  }
  if (type == REG_DWORD) {
    int32_t number = TextToInt(text);
    if (number == kInvalidNumber) {
      SetError(in, RunError::BadValue);
      return;
    }
    DWORD data = static_cast<DWORD>(number);
    in.okFlag = SetValue(key.get(), valueName, REG_DWORD, &data, sizeof data);
    return;
  }
  if (type == REG_BINARY) {
    // The value text is the first byte; each further parameter one more, up to the
    // first empty one.  Bytes beyond the buffer are left out.
    const size_t capacity = BufferSize(in);
    std::vector<BYTE> bytes;
    bytes.push_back(static_cast<BYTE>(TextToInt(text) & 0xFF));
    for (;;) {
      std::string more = NextParam(in);
      if (more.empty()) break;
      if (bytes.size() < capacity) bytes.push_back(static_cast<BYTE>(TextToInt(more) & 0xFF));
    }
    in.okFlag = SetValue(key.get(), valueName, REG_BINARY, bytes.data(), bytes.size());
    return;
  }
  SetError(in, RunError::BadValue);  // expandable string, multi-string and the like
}

}  // namespace

HKEY RegistryRoot(std::string_view name) {
  const std::optional<LONG> key = kRootWords.FindValue(name);
  return key ? reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(*key)) : nullptr;
}

void RegistryCommand(Interp& in) {
  std::string operation = NextParamRequired(in);
  std::string rootName = NextParamRequired(in);
  std::string keyPath = NextParamRequired(in);
  if (HasError(in)) return;
  ApplyDefaultRoot(rootName, keyPath);
  HKEY root = RegistryRoot(rootName);
  if (!root) {
    SetError(in, RunError::UnknownOperation);
    return;
  }
  switch (LookupKeyword(in, operation, kRegistryWords)) {
    case RegistryWord::Write:
      WriteValue(in, root, keyPath);
      break;
    case RegistryWord::Delete:
      in.okFlag = RegDeleteKeyA(root, keyPath.c_str()) == ERROR_SUCCESS;
      break;
    default:
      SetErrorIfNone(in, RunError::UnknownOperation);
      break;
  }
}

void RegReadFunction(Interp& in, std::string& result) {
  std::string rootName = NextArg(in);
  std::string keyPath = NextArg(in);
  ApplyDefaultRoot(rootName, keyPath);
  std::string valueName = NextArg(in);
  result = NextArg(in);

  HKEY root = RegistryRoot(rootName);
  if (!root) {
    SetError(in, RunError::BadValue);
    return;
  }
  if (keyPath.empty()) {
    SetError(in, RunError::MissingArgument);
    return;
  }

  win::UniqueHkey key = win::OpenKey(root, keyPath, KEY_READ);
  in.okFlag = static_cast<bool>(key);
  if (!in.okFlag) return;

  std::vector<BYTE> buffer(BufferSize(in));
  DWORD type = REG_NONE;
  DWORD size = static_cast<DWORD>(std::max<int32_t>(in.regBufferSize, 0));
  in.okFlag = RegQueryValueExA(key.get(), valueName.c_str(), nullptr, &type, buffer.data(),
                               &size) == ERROR_SUCCESS;
  if (!in.okFlag) return;
  size = std::min<DWORD>(size, static_cast<DWORD>(buffer.size()));

  switch (type) {
    case REG_SZ: {
      const char* chars = reinterpret_cast<const char*>(buffer.data());
      result.assign(chars, std::find(chars, chars + size, '\0'));
      break;
    }
    case REG_BINARY:
      result.clear();
      for (DWORD i = 0; i < size; ++i) {
        if (i > 0) result.push_back(',');
        AppendInt(result, buffer[i]);
      }
      break;
    case REG_DWORD:
      if (size >= sizeof(DWORD)) {
        DWORD number = 0;
        std::copy_n(buffer.data(), sizeof number, reinterpret_cast<BYTE*>(&number));
        result = IntToText(static_cast<int32_t>(number));
      }
      break;
    default:
      break;  // the default text stays
  }
}

}  // namespace cv::desktop
