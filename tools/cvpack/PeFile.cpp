// Taking an old signature off a program image and keeping its checksum right.
#include "PeFile.h"

#include <algorithm>

#include "Errors.h"
#include "container/ByteSource.h"

namespace cvpack {

namespace {

// Wraps the image's bytes for the container readers, which take a byte source rather than a
// string.
cv::MemorySource SourceOf(const std::string& image) {
  return cv::MemorySource(reinterpret_cast<const uint8_t*>(image.data()), image.size());
}

}  // namespace

// Built from two 16-bit reads, so it keeps their bounds: std::string::at throws out_of_range when
// any of the four bytes lies past the end.
uint32_t GetLe32(const std::string& s, uint64_t at) {
  return static_cast<uint32_t>(GetLe16(s, at)) | static_cast<uint32_t>(GetLe16(s, at + 2)) << 16;
}
uint16_t GetLe16(const std::string& s, uint64_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s.at(at)) | static_cast<uint8_t>(s.at(at + 1))
                                                                    << 8);
}
// Writes the low half first, in place; the string is never grown, so at + 3 must lie inside it.
void PutLe32(std::string& s, uint64_t at, uint32_t value) {
  PutLe16(s, at, static_cast<uint16_t>(value));
  PutLe16(s, at + 2, static_cast<uint16_t>(value >> 16));
}
void PutLe16(std::string& s, uint64_t at, uint16_t value) {
  s.at(at) = static_cast<char>(value);
  s.at(at + 1) = static_cast<char>(value >> 8);
}
void Append16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(v >> 8));
}
void Append32(std::string& out, uint32_t v) {
  Append16(out, static_cast<uint16_t>(v));
  Append16(out, static_cast<uint16_t>(v >> 16));
}
// Pads with zeros to the next multiple of n: size 13 with n 4 becomes 16, and a size already on a
// multiple is left alone. n must not be 0.
void AlignTo(std::string& out, size_t n) { out.resize((out.size() + n - 1) / n * n, '\0'); }

std::optional<cv::PeHeaders> PeHeadersOf(const std::string& image) {
  cv::MemorySource source = SourceOf(image);
  cv::PeHeaders headers;
  if (!cv::ReadPeHeaders(source, headers)) return std::nullopt;
  return headers;
}

// A zero checksum field means the image carried none, and it stays zero. Otherwise the field's own
// offset is passed along, because the PE checksum leaves that field out of the sum.
void RenewChecksum(std::string& image, const cv::PeHeaders& headers) {
  if (GetLe32(image, headers.ChecksumOffset()) == 0) return;
  PutLe32(image, headers.ChecksumOffset(),
          cv::PeChecksum(reinterpret_cast<const uint8_t*>(image.data()), image.size(),
                         headers.ChecksumOffset()));
}

// The order matters: an unsigned image returns false before any problem from LocateContainerEnd is
// looked at, so only signed images can fail here. The table may not start before the section
// table.
bool RemoveSignature(std::string& image, const std::string& what) {
  cv::MemorySource source = SourceOf(image);
  cv::ContainerRegion region;
  const char* problem = cv::LocateContainerEnd(source, region);
  if (!region.hasCertificateTable) return false;
  if (problem) Fail("cannot pack onto " + what + ": " + problem);
  std::optional<cv::PeHeaders> headers = PeHeadersOf(image);
  if (region.certificateOffset < headers->sectionTableOffset)
    Fail("cannot pack onto " + what + ": its certificate table starts inside its headers");
  // Everything from the table onward is dropped, which is why the table must end the file.
  image.resize(static_cast<size_t>(region.certificateOffset));
  const uint64_t entry = headers->DirectoryEntryOffset(cv::kSecurityDirectory);
  PutLe32(image, entry, 0);
  PutLe32(image, entry + 4, 0);
  // The checksum comes last because the truncation and the cleared entry both change the summed
  // bytes.
  RenewChecksum(image, *headers);
  return true;
}

namespace {

// Fields of the optional header, the same in both image kinds.
constexpr uint64_t kSizeOfInitializedDataAt = 8;
constexpr uint64_t kSectionAlignmentAt = 32;
constexpr uint64_t kFileAlignmentAt = 36;
constexpr uint64_t kSizeOfImageAt = 56;
constexpr uint64_t kSizeOfHeadersAt = 60;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kInitializedReadableData = 0x40000040;

uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

}  // namespace

// The next address is the end of the headers or of the farthest section, whichever is later,
// rounded up to SectionAlignment. Each section reaches as far as the larger of its virtual and raw
// sizes. Example: SizeOfHeaders 0x400 and a last section at 0x3000 with sizes 0x1200 and 0x1400
// reach 0x4400, which alignment 0x1000 rounds up to 0x5000.
uint32_t NextSectionAddress(const std::string& image, const cv::PeHeaders& headers) {
  const uint32_t alignment = GetLe32(image, headers.optionalOffset + kSectionAlignmentAt);
  uint64_t end = GetLe32(image, headers.optionalOffset + kSizeOfHeadersAt);
  for (uint16_t i = 0; i < headers.sectionCount; ++i) {
    uint64_t at = headers.sectionTableOffset + uint64_t{kSectionHeaderSize} * i;
    uint64_t size = std::max(GetLe32(image, at + 8), GetLe32(image, at + 16));
    end = std::max(end, GetLe32(image, at + 12) + size);
  }
  end = AlignUp(end, alignment);
  // Section addresses are 32-bit fields, so an end past 4 GiB cannot be stored.
  if (end > 0xFFFFFFFFu) Fail("the runtime's image is too large for another section");
  return static_cast<uint32_t>(end);
}

void AppendSection(std::string& image, const cv::PeHeaders& headers, const char* name,
                   const std::string& bytes, uint32_t rva, uint32_t directory) {
  const uint64_t opt = headers.optionalOffset;
  const uint32_t sectionAlignment = GetLe32(image, opt + kSectionAlignmentAt);
  const uint32_t fileAlignment = GetLe32(image, opt + kFileAlignmentAt);
  const uint32_t sizeOfHeaders = GetLe32(image, opt + kSizeOfHeadersAt);
  // The new header goes in slot sectionCount, right after the last existing one.
  const uint64_t entry =
      headers.sectionTableOffset + uint64_t{kSectionHeaderSize} * headers.sectionCount;
  // The new entry must fit in the headers, before the first section's bytes.
  uint64_t firstRaw = sizeOfHeaders;
  // Sections with a raw offset or raw size of 0 take no file bytes and do not limit the room.
  for (uint16_t i = 0; i < headers.sectionCount; ++i) {
    uint64_t at = headers.sectionTableOffset + uint64_t{kSectionHeaderSize} * i;
    uint32_t raw = GetLe32(image, at + 20);
    if (raw != 0 && GetLe32(image, at + 16) != 0) firstRaw = std::min<uint64_t>(firstRaw, raw);
  }
  // The data directory must also have a slot at index directory.
  if (entry + kSectionHeaderSize > firstRaw || headers.directoryCount <= directory)
    Fail("the runtime has no room for another section in its headers");
  // The slot must be all zero, so that nothing stored after the section table is overwritten.
  for (uint64_t i = entry; i < entry + kSectionHeaderSize; ++i) {
    if (image[i] != 0) Fail("the runtime has no room for another section in its headers");
  }

  // Raw data starts at the file end rounded up to FileAlignment and takes bytes.size() rounded up
  // too, with the gap and the tail zero-filled. Example: a file of 0x2345 bytes, alignment 0x200
  // and 0x300 bytes of data put the raw data at 0x2400 with raw size 0x400, so the file ends at
  // 0x2800.
  const uint64_t rawOffset = AlignUp(image.size(), fileAlignment);
  const uint64_t rawSize = AlignUp(bytes.size(), fileAlignment);
  if (rawOffset + rawSize > 0xFFFFFFFFu) Fail("the runtime is too large for another section");
  image.resize(static_cast<size_t>(rawOffset), '\0');
  image += bytes;
  image.resize(static_cast<size_t>(rawOffset + rawSize), '\0');

  // A shorter name is padded with zeros. A longer one is cut at 8 characters with no NUL.
  char sectionName[8] = {};
  for (size_t i = 0; i < sizeof sectionName && name[i] != '\0'; ++i) sectionName[i] = name[i];
  image.replace(entry, sizeof sectionName, sectionName, sizeof sectionName);
  PutLe32(image, entry + 8, static_cast<uint32_t>(bytes.size()));
  PutLe32(image, entry + 12, rva);
  PutLe32(image, entry + 16, static_cast<uint32_t>(rawSize));
  PutLe32(image, entry + 20, static_cast<uint32_t>(rawOffset));
  PutLe32(image, entry + 36, kInitializedReadableData);
  // The file header's count at peOffset + 6 goes up by one. headers still holds the old count
  // afterwards.
  PutLe16(image, headers.peOffset + 6, static_cast<uint16_t>(headers.sectionCount + 1));
  // SizeOfImage is taken from this section's end, which holds only when the section is the last in
  // memory, as an rva from NextSectionAddress is.
  PutLe32(image, opt + kSizeOfImageAt,
          static_cast<uint32_t>(AlignUp(uint64_t{rva} + bytes.size(), sectionAlignment)));
  PutLe32(image, opt + kSizeOfInitializedDataAt,
          GetLe32(image, opt + kSizeOfInitializedDataAt) + static_cast<uint32_t>(rawSize));
  PutLe32(image, headers.DirectoryEntryOffset(directory), rva);
  PutLe32(image, headers.DirectoryEntryOffset(directory) + 4, static_cast<uint32_t>(bytes.size()));
  // The checksum comes after every header field and the raw data are written.
  RenewChecksum(image, headers);
}

// Only PE carriers are padded; any other carrier gets 0. Example: a carrier of 1000 bytes and a
// container of 21 give 1021 % 8 = 5, so 3 zero bytes make 1024. When the sum is already a multiple
// of 8, the outer % 8 turns 8 into 0.
size_t PaddingBeforeContainer(const std::string& carrier, size_t containerSize) {
  if (!PeHeadersOf(carrier)) return 0;
  return (8 - (carrier.size() + containerSize) % 8) % 8;
}

}  // namespace cvpack
