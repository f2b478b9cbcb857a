// The resources of a Windows program image as a flat list, read from its resource
// section's three-level tree (type, name, language) and written back as a new tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/PeImage.h"

namespace cvpack {

inline constexpr uint16_t kRtIcon = 3;
inline constexpr uint16_t kRtGroupIcon = 14;
inline constexpr uint16_t kRtVersion = 16;

// A resource type or name: a number, or a name (UTF-16, as stored).
struct ResourceKey {
  bool named = false;
  uint16_t id = 0;
  std::u16string name;

  static ResourceKey Id(uint16_t id) { return ResourceKey{false, id, {}}; }
  bool operator==(const ResourceKey&) const = default;
  // The order of a directory's entries: names (by their code units) before numbers.
  bool operator<(const ResourceKey& other) const;
};

struct Resource {
  ResourceKey type;
  ResourceKey name;
  uint16_t language = 0;
  uint32_t codePage = 0;
  std::string data;
};

// One section of the image: where it is in memory and in the file.
struct Section {
  uint64_t headerOffset = 0;  // of its 40-byte entry in the section table
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  uint32_t rawSize = 0;
  uint32_t rawOffset = 0;
};

// The sections of an image; fails when the section table lies outside the file.
std::vector<Section> ReadSections(const std::string& image, const cv::PeHeaders& headers);

// The resources of an image (none when it has no resource directory).  Fails with a message
// when the tree is broken: offsets outside the section or the file, more than three levels.
std::vector<Resource> ReadResources(const std::string& image, const cv::PeHeaders& headers,
                                    const std::vector<Section>& sections);

// A resource section holding the resources, for the address rva: directories sorted for the
// loader's binary search, then the data entries, the names and the data.
std::string WriteResourceSection(const std::vector<Resource>& resources, uint32_t rva);

}  // namespace cvpack
