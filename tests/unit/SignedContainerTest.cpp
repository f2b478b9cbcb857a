// The container of a signed program: found just before the certificate table that the PE
// security entry names, and a table that does not end the file, or lies outside it, makes
// the file corrupt.  Program images are made by hand here, independently of cvpack.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ContainerFiles.h"
#include "container/Container.h"
#include "container/ContainerScan.h"
#include "container/PeImage.h"

namespace cvtest {
namespace {

constexpr uint32_t kPeOffset = 0x80;

// A PE image of size bytes (headers only, the rest filler) whose security entry says
// offset and length.  pe32Plus chooses the 64-bit optional header; directories is
// NumberOfRvaAndSizes.
std::string Image(size_t size, bool pe32Plus, uint32_t directories = 16) {
  std::string image(size, '\x90');
  auto put = [&image](size_t at, const std::string& bytes) {
    image.replace(at, bytes.size(), bytes);
  };
  put(0, std::string("MZ") + std::string(0x3A, '\0'));
  put(0x3C, Le32(kPeOffset));
  const uint16_t optionalSize = pe32Plus ? 240 : 224;
  put(kPeOffset, std::string("PE\0\0", 4));
  put(kPeOffset + 4, std::string(20, '\0'));
  put(kPeOffset + 4 + 16, std::string{static_cast<char>(optionalSize), 0});
  const size_t optional = kPeOffset + 24;
  put(optional, std::string(optionalSize, '\0'));
  put(optional, pe32Plus ? std::string("\x0b\x02", 2) : std::string("\x0b\x01", 2));
  put(optional + (pe32Plus ? 108 : 92), Le32(directories));
  return image;
}

void SetSecurity(std::string& image, bool pe32Plus, uint32_t offset, uint32_t length) {
  const size_t entry = kPeOffset + 24 + (pe32Plus ? 112 : 96) + 8 * cv::kSecurityDirectory;
  image.replace(entry, 8, Le32(offset) + Le32(length));
}

// A certificate table of n bytes (its contents do not matter to the reader).
std::string Table(size_t n) { return std::string(n, '\xC5'); }

struct SignedCase {
  const char* name;
  bool pe32Plus;
  size_t padding;       // zeros between container and table (what a signer adds)
  int64_t offsetShift;  // added to the table's real offset in the security entry
  int64_t lengthShift;  // added to the table's real length
  std::string after;    // bytes after the table
  ContainerStatus status;
  const char* problem;  // on Corrupt: part of the reason
};

TEST(SignedContainer, IsFoundBeforeTheCertificateTable) {
  const std::string script = Container(ScriptBlock({"INFO signed\0REM b\0", 18}));
  const std::vector<SignedCase> cases = {
      {"signed, no padding", false, 0, 0, 0, "", ContainerStatus::Ok, ""},
      {"signed 64-bit", true, 0, 0, 0, "", ContainerStatus::Ok, ""},
      {"signer padding of 1", false, 1, 0, 0, "", ContainerStatus::Ok, ""},
      {"signer padding of 4", true, 4, 0, 0, "", ContainerStatus::Ok, ""},
      {"signer padding of 7", false, 7, 0, 0, "", ContainerStatus::Ok, ""},
      {"table not at the end", false, 0, 0, 0, "tail", ContainerStatus::Corrupt,
       "does not end the file"},
      {"table shorter than the rest of the file", false, 0, 0, -8, "", ContainerStatus::Corrupt,
       "does not end the file"},
      {"length past the end", false, 0, 0, 1, "", ContainerStatus::Corrupt, "outside the file"},
      {"length of 4 GiB", true, 0, 0, 0xFFFFFFFF - 64, "", ContainerStatus::Corrupt,
       "outside the file"},
      {"offset past the end", false, 0, 100000, 0, "", ContainerStatus::Corrupt,
       "outside the file"},
      {"offset before the container", true, 0, -40, 0, "", ContainerStatus::Corrupt,
       "does not end the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The signer's padding makes the table start at a multiple of 8.
    const size_t carrier = 1024 + (16 - (script.size() + c.padding) % 8) % 8;
    std::string file = Image(carrier, c.pe32Plus) + script + std::string(c.padding, '\0');
    ASSERT_EQ(file.size() % 8, 0u);
    const size_t tableOffset = file.size();
    SetSecurity(file, c.pe32Plus, static_cast<uint32_t>(tableOffset + c.offsetShift),
                static_cast<uint32_t>(64 + c.lengthShift));
    file += Table(64) + c.after;

    cv::ContainerScan scan;
    auto bytes = reinterpret_cast<const uint8_t*>(file.data());
    ASSERT_EQ(cv::ScanContainerBytes(bytes, file.size(), scan), c.status) << scan.problem;
    EXPECT_TRUE(scan.region.hasCertificateTable);
    if (c.status == ContainerStatus::Ok) {
      EXPECT_EQ(scan.lines, (Lines{"INFO signed", "REM b"}));
      EXPECT_EQ(scan.region.end, tableOffset - c.padding);
      EXPECT_EQ(scan.start, carrier);
    } else {
      EXPECT_NE(std::string(scan.problem).find(c.problem), std::string::npos) << scan.problem;
      EXPECT_TRUE(scan.lines.empty());
    }
    // The runtime's reading of the same file: the script, or the warning script.
    TempDir dir;
    ContainerStatus status = ContainerStatus::Ok;
    Lines lines = cv::LoadScriptLines(dir.Write("signed.exe", file), &status);
    EXPECT_EQ(status, c.status);
    if (c.status != ContainerStatus::Ok) {
      EXPECT_EQ(lines, Lines{cv::kCorruptLine});
    }
  }
}

// Files without a usable security entry are read as they always were: from their end.
TEST(SignedContainer, FilesWithoutATableAreReadFromTheirEnd) {
  const std::string script = Container(ScriptBlock({"INFO plain\0", 11}));
  struct Case {
    const char* name;
    std::string carrier;
  };
  std::string truncatedHeaders = Image(1024, false).substr(0, kPeOffset + 30);
  std::string badPeOffset = Image(1024, false);
  badPeOffset.replace(0x3C, 4, Le32(0xFFFFFFF0u));
  std::string fewDirectories = Image(1024, false, 4);
  SetSecurity(fewDirectories, false, 5000, 9);  // beyond NumberOfRvaAndSizes: not an entry
  std::string unsignedImage = Image(1024, true);
  const std::vector<Case> cases = {
      {"not a program", Carrier(700)},
      {"unsigned PE", unsignedImage},
      {"PE headers cut short", truncatedHeaders},
      {"PE offset outside the file", badPeOffset},
      {"no security entry", fewDirectories},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.carrier + script;
    cv::ContainerScan scan;
    auto bytes = reinterpret_cast<const uint8_t*>(file.data());
    ASSERT_EQ(cv::ScanContainerBytes(bytes, file.size(), scan), ContainerStatus::Ok)
        << scan.problem;
    EXPECT_FALSE(scan.region.hasCertificateTable);
    EXPECT_EQ(scan.region.end, file.size());
    EXPECT_EQ(scan.lines, Lines{"INFO plain"});
  }
}

}  // namespace
}  // namespace cvtest
