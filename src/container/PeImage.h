// The few facts of a Windows program image (PE) that reading and writing containers needs:
// where its headers are, and its Authenticode certificate table.
//
// A signed program carries its certificate table at the very end of the file, named by the
// security entry (4) of the optional header's data directory; that entry's address is a
// file offset, not an address in memory.  The signature covers everything before the table,
// the container included, so a signed script executable has its container just before the
// table.  Signing tools pad the signed bytes with zeros to a multiple of 8 first; cvpack
// writes script executables whose length already is one, so its containers end exactly
// where the table starts.
#pragma once

#include <cstdint>

#include "container/ByteSource.h"

namespace cv {

inline constexpr uint32_t kSecurityDirectory = 4;
inline constexpr uint32_t kResourceDirectory = 2;

// Where the headers of a PE image lie in its file.
struct PeHeaders {
  uint32_t peOffset = 0;        // of the "PE\0\0" signature
  uint64_t optionalOffset = 0;  // of the optional header
  uint16_t optionalSize = 0;    // SizeOfOptionalHeader
  uint16_t sectionCount = 0;
  bool pe32Plus = false;         // 64-bit image (optional header magic 0x20B)
  uint32_t directoryCount = 0;   // data directory entries the optional header holds
  uint64_t directoryOffset = 0;  // of the first data directory entry
  uint64_t sectionTableOffset = 0;

  uint64_t ChecksumOffset() const { return optionalOffset + 64; }
  uint64_t DirectoryEntryOffset(uint32_t index) const { return directoryOffset + 8u * index; }
};

// False when the bytes are not a PE image whose headers lie inside the file.
bool ReadPeHeaders(ByteSource& source, PeHeaders& headers);

// Where a script executable's container ends.
struct ContainerRegion {
  uint64_t end = 0;  // one past the container's last byte
  bool hasCertificateTable = false;
  uint64_t certificateOffset = 0;
  uint64_t certificateSize = 0;
};

// The end of the container region: the end of the file, or, for a PE image with a
// certificate table, the start of that table less the signer's zero padding.  Files
// without a certificate table (any file that is not a PE image among them) end where the
// file ends.  A table that lies outside the file or does not end it makes the file corrupt:
// the problem is returned, nullptr otherwise.
const char* LocateContainerEnd(ByteSource& source, ContainerRegion& region);

// The PE checksum of a whole image (the algorithm of the image's CheckSum field, which is
// taken as zero while summing).
uint32_t PeChecksum(const uint8_t* image, size_t size, uint64_t checksumOffset);

}  // namespace cv
