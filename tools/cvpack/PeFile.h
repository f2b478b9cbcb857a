// A Windows program image held in memory as cvpack changes it before a container is
// attached: an old signature taken off, the length made ready for signing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "container/PeImage.h"

namespace cvpack {

// The headers of image, or nothing when it is not a PE image.
std::optional<cv::PeHeaders> PeHeadersOf(const std::string& image);

// Removes the certificate table of a signed image: the file is cut where the table starts,
// the security entry is cleared and the checksum renewed.  A signature cannot survive
// packing (the container and any new resources are inside the signed bytes), so the packed
// program is signed afterwards.  True when there was a signature; fails (nothing written)
// when the table does not end the file or lies outside it.  what names the file.
bool RemoveSignature(std::string& image, const std::string& what);

// Writes the image's PE checksum into its header (when the image had one, as a signer
// and the loader of drivers check it).
void RenewChecksum(std::string& image, const cv::PeHeaders& headers);

// The zero bytes to put between a PE carrier and a container of containerSize bytes so
// that the whole file is a multiple of 8 bytes long: a signing tool then adds no padding
// of its own and the container ends right where the certificate table begins.
size_t PaddingBeforeContainer(const std::string& carrier, size_t containerSize);

// The address in memory where a new last section of the image would start.
uint32_t NextSectionAddress(const std::string& image, const cv::PeHeaders& headers);

// Gives the image a new last section (initialised, readable data) holding bytes at address
// rva (from NextSectionAddress), its raw data at the end of the file, and points data
// directory entry directory at it.  SizeOfImage, the section count and the checksum follow.
// Fails when the section table has no room for another entry.
void AppendSection(std::string& image, const cv::PeHeaders& headers, const char* name,
                   const std::string& bytes, uint32_t rva, uint32_t directory);

uint32_t GetLe32(const std::string& s, uint64_t at);
uint16_t GetLe16(const std::string& s, uint64_t at);
void PutLe32(std::string& s, uint64_t at, uint32_t value);
void PutLe16(std::string& s, uint64_t at, uint16_t value);
// Little-endian values added at the end of a block being written, and zero bytes up to
// the next multiple of n.
void Append16(std::string& out, uint16_t v);
void Append32(std::string& out, uint32_t v);
void AlignTo(std::string& out, size_t n);

}  // namespace cvpack
