// Taking an old signature off a program image and keeping its checksum right.
#include "PeFile.h"

#include "Errors.h"
#include "container/ByteSource.h"

namespace cvpack {

namespace {

cv::MemorySource SourceOf(const std::string& image) {
  return cv::MemorySource(reinterpret_cast<const uint8_t*>(image.data()), image.size());
}

}  // namespace

uint32_t GetLe32(const std::string& s, uint64_t at) {
  return static_cast<uint32_t>(GetLe16(s, at)) | static_cast<uint32_t>(GetLe16(s, at + 2)) << 16;
}
uint16_t GetLe16(const std::string& s, uint64_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s.at(at)) |
                               static_cast<uint8_t>(s.at(at + 1)) << 8);
}
void PutLe32(std::string& s, uint64_t at, uint32_t value) {
  PutLe16(s, at, static_cast<uint16_t>(value));
  PutLe16(s, at + 2, static_cast<uint16_t>(value >> 16));
}
void PutLe16(std::string& s, uint64_t at, uint16_t value) {
  s.at(at) = static_cast<char>(value);
  s.at(at + 1) = static_cast<char>(value >> 8);
}

std::optional<cv::PeHeaders> PeHeadersOf(const std::string& image) {
  cv::MemorySource source = SourceOf(image);
  cv::PeHeaders headers;
  if (!cv::ReadPeHeaders(source, headers)) return std::nullopt;
  return headers;
}

void RenewChecksum(std::string& image, const cv::PeHeaders& headers) {
  if (GetLe32(image, headers.ChecksumOffset()) == 0) return;
  PutLe32(image, headers.ChecksumOffset(),
          cv::PeChecksum(reinterpret_cast<const uint8_t*>(image.data()), image.size(),
                         headers.ChecksumOffset()));
}

bool RemoveSignature(std::string& image, const std::string& what) {
  cv::MemorySource source = SourceOf(image);
  cv::ContainerRegion region;
  const char* problem = cv::LocateContainerEnd(source, region);
  if (!region.hasCertificateTable) return false;
  if (problem) Fail("cannot pack onto " + what + ": " + problem);
  std::optional<cv::PeHeaders> headers = PeHeadersOf(image);
  if (region.certificateOffset < headers->sectionTableOffset)
    Fail("cannot pack onto " + what + ": its certificate table starts inside its headers");
  image.resize(static_cast<size_t>(region.certificateOffset));
  const uint64_t entry = headers->DirectoryEntryOffset(cv::kSecurityDirectory);
  PutLe32(image, entry, 0);
  PutLe32(image, entry + 4, 0);
  RenewChecksum(image, *headers);
  return true;
}

size_t PaddingBeforeContainer(const std::string& carrier, size_t containerSize) {
  if (!PeHeadersOf(carrier)) return 0;
  return (8 - (carrier.size() + containerSize) % 8) % 8;
}

}  // namespace cvpack
