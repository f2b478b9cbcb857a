// @VERINFO: the kind of executable a file is, and the texts of its version resource.
#include <cstdio>
#include <vector>

#include "desktop/SystemFunctions.h"
#include "interp/Evaluate.h"
#include "interp/Scanner.h"
#include "win/Handles.h"
#include "win/SystemLibrary.h"

namespace cv::desktop {
namespace {

// Where the offset of the new executable header is kept.
constexpr LONG kNewHeaderOffsetAt = 60;

// "NE" or "PE" from the new header's first byte, "!!" for any other byte, "??" when a
// read fails, "**" when the file cannot be opened.
std::string ExecutableType(const std::string& name) {
  // Opened for reading while other processes may still read or write the file, so a file that is
  // in use can still be inspected.
  win::UniqueFile file(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return "**";
  // readAt seeks from the start of the file and succeeds only when exactly size bytes come back,
  // so a short read near the end of the file counts as a failure.
  auto readAt = [&](LONG offset, void* into, DWORD size) {
    DWORD got = 0;
    return SetFilePointer(file.get(), offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ReadFile(file.get(), into, size, &got, nullptr) && got == size;
  };
  uint8_t offsetBytes[4] = {};
  char first = 0;
  if (!readAt(kNewHeaderOffsetAt, offsetBytes, sizeof offsetBytes)) return "??";
  // The four bytes are joined low byte first; for example, bytes 0x80, 0x00, 0x00, 0x00 give
  // offset 128.
  const uint32_t offset = offsetBytes[0] | offsetBytes[1] << 8 | offsetBytes[2] << 16 |
                          static_cast<uint32_t>(offsetBytes[3]) << 24;
  if (!readAt(static_cast<LONG>(offset), &first, 1)) return "??";
  // Only the first byte at the offset is compared, so any header starting with 'P' gives "PE"
  // whatever follows it.
  if (first == 'N') return "NE";
  if (first == 'P') return "PE";
  return "!!";
}

// The values of the version resource, in the order of the letters C N V P D X Y.
constexpr const char* kValueNames[] = {"CompanyName",   "OriginalFilename", "FileVersion",
                                       "ProductName",   "FileDescription",  "ProductVersion",
                                       "LegalCopyright"};
constexpr std::string_view kValueLetters = "CNVPDXY";

std::vector<std::string> VersionValues(const std::string& name) {
  static const auto infoSize = win::SystemFunction<decltype(GetFileVersionInfoSizeA)>(
      L"version.dll", "GetFileVersionInfoSizeA");
  static const auto info =
      win::SystemFunction<decltype(GetFileVersionInfoA)>(L"version.dll", "GetFileVersionInfoA");
  static const auto query =
      win::SystemFunction<decltype(VerQueryValueA)>(L"version.dll", "VerQueryValueA");
  // There is one empty text per letter, and every early return below hands these back unchanged,
  // so a missing library or resource gives empty fields rather than an error.
  std::vector<std::string> values(kValueLetters.size());
  if (!infoSize || !info || !query) return values;
  DWORD ignored = 0;
  // A size of 0 means the file has no version resource or it could not be read.
  const DWORD size = infoSize(name.c_str(), &ignored);
  if (size == 0) return values;
  std::vector<char> block(size);
  if (!info(name.c_str(), 0, size, block.data())) return values;
  void* data = nullptr;
  UINT length = 0;
  // The first translation entry is two WORDs, the language and then the code page, so it needs at
  // least 4 bytes.
  if (!query(block.data(), "\\VarFileInfo\\Translation", &data, &length) || length < 4) {
    return values;
  }
  const auto* translation = static_cast<const WORD*>(data);
  char table[40];
  // For example, language 0x0409 and code page 0x04B0 give "\StringFileInfo\040904B0\".
  std::snprintf(table, sizeof table, "\\StringFileInfo\\%04X%04X\\", translation[0],
                translation[1]);
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string path = table + std::string(kValueNames[i]);
    if (query(block.data(), path.c_str(), &data, &length) && data && length > 0) {
      const char* text = static_cast<const char*>(data);
      // strnlen stops at the first zero within length, so a terminator counted in length is not
      // copied.
      values[i].assign(text, strnlen(text, length));
    }
  }
  return values;
}

}  // namespace

void VerInfo(Interp& in, std::string& r) {
  std::string name = NextArg(in);
  if (name.empty()) {
    SetError(in, RunError::MissingArgument);
    return;
  }
  // The version resource is read only for files recognised as NE or PE; for other files the values
  // stay empty.
  const std::string type = ExecutableType(name);
  std::vector<std::string> values(kValueLetters.size());
  if (type == "NE" || type == "PE") values = VersionValues(name);
  // Each letter appends one field in the order given, so "TV" gives the type and then FileVersion.
  // Letters outside T and CNVPDXY are skipped, and a repeated letter repeats its field.
  const std::string letters = UpperAscii(NextArgOrDefault(in, "T"));
  for (char letter : letters) {
    if (letter == 'T') {
      AppendField(in, r, type);
      continue;
    }
    const size_t at = kValueLetters.find(letter);
    if (at != std::string_view::npos) AppendField(in, r, values[at]);
  }
}

}  // namespace cv::desktop
