// Reading a PE image's headers and finding where the container of a signed script
// executable ends.  Nothing here trusts a number in the file: every offset is checked
// against the file's size before it is read.
#include "container/PeImage.h"

#include <algorithm>

#include "container/Container.h"

namespace cv {

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool ReadExactly(ByteSource& source, uint64_t offset, uint8_t* buffer, size_t n) {
  return offset <= source.Size() && source.Size() - offset >= n &&
         source.ReadAt(offset, buffer, n) == n;
}

constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr uint32_t kCoffHeaderSize = 20;
constexpr uint32_t kCertificateAlignment = 8;

// Whether the 16 bytes before end read as the end header of a container that fits before
// end: type 0, zero reserved fields, and a length that holds at least a header, a block and
// the end header.  (A length of 0, the fallback start, is taken only without padding.)
bool EndHeaderAt(ByteSource& source, uint64_t end) {
  uint8_t header[kBlockHeaderSize];
  if (end < kBlockHeaderSize || !ReadExactly(source, end - kBlockHeaderSize, header, sizeof header))
    return false;
  const uint32_t length = Le32(header + 4);
  return Le32(header) == kBlockEnd && Le32(header + 8) == 0 && Le32(header + 12) == 0 &&
         length >= kContainerHeaderSize + 2 * kBlockHeaderSize && length <= end;
}

}  // namespace

bool ReadPeHeaders(ByteSource& source, PeHeaders& headers) {
  uint8_t dos[64];
  if (!ReadExactly(source, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
  headers = PeHeaders{};
  headers.peOffset = Le32(dos + 0x3C);
  uint8_t coff[4 + kCoffHeaderSize + 2];
  if (!ReadExactly(source, headers.peOffset, coff, sizeof coff) || coff[0] != 'P' ||
      coff[1] != 'E' || coff[2] != 0 || coff[3] != 0)
    return false;
  headers.sectionCount = Le16(coff + 6);
  headers.optionalSize = Le16(coff + 20);
  headers.optionalOffset = uint64_t{headers.peOffset} + 4 + kCoffHeaderSize;
  headers.sectionTableOffset = headers.optionalOffset + headers.optionalSize;
  uint16_t magic = Le16(coff + 24);
  if (magic != kMagicPe32 && magic != kMagicPe32Plus) return false;
  headers.pe32Plus = magic == kMagicPe32Plus;
  const uint32_t countAt = headers.pe32Plus ? 108 : 92;
  uint8_t count[4];
  if (headers.optionalSize < countAt + 4 ||
      !ReadExactly(source, headers.optionalOffset + countAt, count, sizeof count))
    return false;
  headers.directoryOffset = headers.optionalOffset + countAt + 4;
  // Only the entries that the optional header really holds count.
  uint64_t room = (headers.optionalSize - countAt - 4) / 8;
  headers.directoryCount = static_cast<uint32_t>(std::min<uint64_t>(Le32(count), room));
  return headers.directoryOffset + 8u * headers.directoryCount <= source.Size();
}

const char* LocateContainerEnd(ByteSource& source, ContainerRegion& region) {
  const uint64_t size = source.Size();
  region = ContainerRegion{};
  region.end = size;
  PeHeaders pe;
  if (!ReadPeHeaders(source, pe) || pe.directoryCount <= kSecurityDirectory) return nullptr;
  uint8_t entry[8];
  if (!ReadExactly(source, pe.DirectoryEntryOffset(kSecurityDirectory), entry, sizeof entry))
    return nullptr;
  const uint64_t offset = Le32(entry);
  const uint64_t length = Le32(entry + 4);
  if (offset == 0 && length == 0) return nullptr;  // not signed
  region.hasCertificateTable = true;
  region.certificateOffset = offset;
  region.certificateSize = length;
  if (offset > size || length > size - offset) return "its certificate table lies outside the file";
  if (offset + length != size) return "its certificate table does not end the file";
  // The signer padded the signed bytes with up to 7 zeros to reach a multiple of 8: the
  // container ends at the first of those zeros.  A zero can also belong to the end header
  // itself (its reserved fields), so the end header that fits is looked for, nearest to the
  // table first; cvpack's files have no padding and are read at the table.  When no end
  // header fits, the container is read at the table as any other file.
  region.end = offset;
  if (offset % kCertificateAlignment == 0 && !EndHeaderAt(source, offset)) {
    uint8_t tail[kCertificateAlignment - 1];
    size_t n = static_cast<size_t>(std::min<uint64_t>(offset, sizeof tail));
    if (ReadExactly(source, offset - n, tail, n)) {
      for (size_t pad = 1; pad <= n && tail[n - pad] == 0; ++pad) {
        if (EndHeaderAt(source, offset - pad)) {
          region.end = offset - pad;
          break;
        }
      }
    }
  }
  return nullptr;
}

uint32_t PeChecksum(const uint8_t* image, size_t size, uint64_t checksumOffset) {
  uint64_t sum = 0;
  for (size_t i = 0; i < size; i += 2) {
    if (i == checksumOffset || i == checksumOffset + 2) continue;
    uint32_t word = image[i] | (i + 1 < size ? image[i + 1] << 8 : 0);
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + size);
}

}  // namespace cv
