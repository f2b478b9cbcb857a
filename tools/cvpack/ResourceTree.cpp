// Reading and writing the resource tree of a PE image.
//
// The tree has three levels of directories (type, name, language).  A directory is 16
// bytes (entry counts at 12 and 14) followed by its entries, 8 bytes each: a name (a number,
// or with the top bit set the offset of a length-prefixed UTF-16 name) and an offset (top
// bit set: a directory one level down; clear: a data entry of address, size and code page).
// Offsets are from the start of the tree; data addresses are addresses in memory.
#include "ResourceTree.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "Errors.h"
#include "PeFile.h"

namespace cvpack {

namespace {

constexpr uint32_t kDirectorySize = 16;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kDataEntrySize = 16;
constexpr uint32_t kHighBit = 0x80000000u;
// kMaxResources caps the number of leaves read. kMaxEntriesVisited caps the entries met over the
// whole walk, where a shared subdirectory counts each time it is reached.
constexpr size_t kMaxResources = 65536;
constexpr size_t kMaxEntriesVisited = 1 << 20;

// Every read error of the tree gets this prefix, and the function does not return.
[[noreturn]] void Broken(const std::string& why) {
  Fail("the runtime's resources cannot be read: " + why);
}

// The file offset of n bytes at address rva, or fails.
uint64_t FileOffsetOf(const std::vector<Section>& sections, uint64_t rva, uint64_t n,
                      uint64_t fileSize) {
  // The first section whose address range, by the larger of its virtual and raw sizes, holds rva
  // is used. The n bytes must then lie within its raw data and within the file. Example: a section
  // at 0x3000 with raw offset 0x1000 and raw size 0x800 maps rva 0x3100 with n 0x100 to 0x1100; n
  // 0x800 there would fail.
  for (const Section& s : sections) {
    if (rva >= s.virtualAddress && rva - s.virtualAddress < std::max(s.virtualSize, s.rawSize)) {
      uint64_t inSection = rva - s.virtualAddress;
      // The part of the virtual range beyond rawSize has no bytes in the file, so reads reaching
      // into it fail.
      if (inSection + n > s.rawSize || s.rawOffset + inSection + n > fileSize)
        Broken("data outside its section's bytes in the file");
      return s.rawOffset + inSection;
    }
  }
  Broken("an address in no section");
}

class TreeReader {
 public:
  TreeReader(const std::string& image, const std::vector<Section>& sections, uint32_t rootRva,
             uint32_t size)
      : image_(image), sections_(sections), size_(size) {
    // The whole directory of size bytes must map into the file at once. Every later offset is
    // checked against size_ and added to root_.
    root_ = FileOffsetOf(sections, rootRva, size, image.size());
  }

  void Read(std::vector<Resource>& out) {
    Resource current;
    Directory(0, 0, current, out);
  }

 private:
  // Testing offset > size_ before n > size_ - offset keeps the comparison from overflowing.
  void Check(uint64_t offset, uint64_t n) const {
    if (offset > size_ || n > size_ - offset) Broken("an offset outside the resource directory");
  }

  // Without the top bit, the low 16 bits are a numeric id. With it, the rest is an offset to a
  // 16-bit count followed by that many UTF-16 code units, with no NUL.
  ResourceKey KeyOf(uint32_t field) const {
    if (!(field & kHighBit)) return ResourceKey::Id(static_cast<uint16_t>(field));
    uint32_t at = field & ~kHighBit;
    Check(at, 2);
    uint16_t length = GetLe16(image_, root_ + at);
    Check(at + 2, 2u * length);
    ResourceKey key;
    key.named = true;
    for (uint16_t i = 0; i < length; ++i)
      key.name.push_back(static_cast<char16_t>(GetLe16(image_, root_ + at + 2 + 2u * i)));
    return key;
  }

  // A depth-first walk. current is shared across levels, and each level overwrites its own field
  // (type, name, language) before going down, so each leaf pushed carries the keys of its path.
  // Named and numeric entries are read together, since count is the sum of both counts.
  void Directory(uint32_t at, int level, Resource& current, std::vector<Resource>& out) {
    Check(at, kDirectorySize);
    uint32_t count = uint32_t{GetLe16(image_, root_ + at + 12)} + GetLe16(image_, root_ + at + 14);
    Check(at + kDirectorySize, uint64_t{kEntrySize} * count);
    for (uint32_t i = 0; i < count; ++i) {
      // Two directories can point at the same subdirectory, which is then walked twice; hence the
      // cap on the total rather than a per-directory limit.
      if (++visited_ > kMaxEntriesVisited) Broken("too many directory entries");
      uint64_t entry = root_ + at + kDirectorySize + uint64_t{kEntrySize} * i;
      uint32_t name = GetLe32(image_, entry);
      uint32_t target = GetLe32(image_, entry + 4);
      if (level == 0) current.type = KeyOf(name);
      if (level == 1) current.name = KeyOf(name);
      if (level == 2) current.language = static_cast<uint16_t>(name);
      // Levels 0 and 1 must point at directories and level 2 at data entries, which bounds the
      // recursion to three levels.
      if (level < 2) {
        if (!(target & kHighBit)) Broken("data where a directory belongs");
        Directory(target & ~kHighBit, level + 1, current, out);
        continue;
      }
      if (target & kHighBit) Broken("more than three levels");
      Check(target, kDataEntrySize);
      // The data entry's address is a memory address mapped through the sections, not an offset
      // within the tree.
      uint32_t dataRva = GetLe32(image_, root_ + target);
      uint32_t dataSize = GetLe32(image_, root_ + target + 4);
      current.codePage = GetLe32(image_, root_ + target + 8);
      uint64_t from = FileOffsetOf(sections_, dataRva, dataSize, image_.size());
      // The data is copied out, so the resources read do not depend on image afterwards.
      current.data = image_.substr(static_cast<size_t>(from), dataSize);
      if (out.size() >= kMaxResources) Broken("too many resources");
      out.push_back(current);
    }
  }

  const std::string& image_;
  const std::vector<Section>& sections_;
  uint32_t size_;
  size_t visited_ = 0;  // entries met: directories may share subdirectories
  uint64_t root_ = 0;
};

}  // namespace

// Named keys sort before numeric ones. Names compare by UTF-16 code units and ids numerically.
// WriteResourceSection relies on this order to put named entries first in every directory.
bool ResourceKey::operator<(const ResourceKey& other) const {
  if (named != other.named) return named;
  return named ? name < other.name : id < other.id;
}

// The whole table of 40-byte headers must fit in the file before any header is read.
std::vector<Section> ReadSections(const std::string& image, const cv::PeHeaders& headers) {
  std::vector<Section> sections;
  if (headers.sectionTableOffset + 40ull * headers.sectionCount > image.size())
    Fail("the runtime's section table lies outside the file");
  for (uint16_t i = 0; i < headers.sectionCount; ++i) {
    Section s;
    s.headerOffset = headers.sectionTableOffset + 40ull * i;
    s.virtualSize = GetLe32(image, s.headerOffset + 8);
    s.virtualAddress = GetLe32(image, s.headerOffset + 12);
    s.rawSize = GetLe32(image, s.headerOffset + 16);
    s.rawOffset = GetLe32(image, s.headerOffset + 20);
    sections.push_back(s);
  }
  return sections;
}

std::vector<Resource> ReadResources(const std::string& image, const cv::PeHeaders& headers,
                                    const std::vector<Section>& sections) {
  std::vector<Resource> resources;
  // A data directory too short to hold the resource slot, or a slot with a zero address or size,
  // yields an empty list rather than a failure.
  if (headers.directoryCount <= cv::kResourceDirectory) return resources;
  uint64_t entry = headers.DirectoryEntryOffset(cv::kResourceDirectory);
  uint32_t rva = GetLe32(image, entry);
  uint32_t size = GetLe32(image, entry + 4);
  if (rva == 0 || size == 0) return resources;
  TreeReader(image, sections, rva, size).Read(resources);
  return resources;
}

// The output is laid out as all directories, then data entries, then names, padded to 8, then the
// data. rva is the section's address and is used only inside data entries. Sizes are counted first
// so that the offsets of data entries and names are known while directories are written.
std::string WriteResourceSection(const std::vector<Resource>& resources, uint32_t rva) {
  // type -> name -> language -> index into resources, each level sorted.
  std::map<ResourceKey, std::map<ResourceKey, std::map<uint16_t, size_t>>> tree;
  // For a repeated type, name and language, the later index overwrites the earlier one, which is
  // then not written.
  for (size_t i = 0; i < resources.size(); ++i)
    tree[resources[i].type][resources[i].name][resources[i].language] = i;

  // Sizes first: directories, then data entries, then names, then data.
  size_t directories = 0, entries = 0, leaves = 0;
  size_t nameBytes = 0;
  auto countName = [&nameBytes](const ResourceKey& key) {
    if (key.named) nameBytes += 2 + 2 * key.name.size();
  };
  // The root is counted here. Each type adds one name directory, and each name adds one language
  // directory.
  ++directories;
  for (const auto& [type, names] : tree) {
    ++entries;
    ++directories;
    countName(type);
    for (const auto& [name, languages] : names) {
      ++entries;
      ++directories;
      countName(name);
      entries += languages.size();
      leaves += languages.size();
    }
  }
  // Example: one resource with numeric type and name gives 3 directories and 3 entries, so data
  // entries sit at 48 + 24 = 72, names at 72 + 16 = 88, and data at 88.
  const size_t dataEntriesAt = kDirectorySize * directories + kEntrySize * entries;
  const size_t namesAt = dataEntriesAt + kDataEntrySize * leaves;
  size_t dataAt = (namesAt + nameBytes + 7) / 8 * 8;

  std::string dirs, dataEntries, names, data;
  size_t nextDirectory = 0;
  // Names are appended in the order entries are written. The offset returned points into the names
  // region and has the top bit set.
  auto entryName = [&](const ResourceKey& key) -> uint32_t {
    if (!key.named) return key.id;
    uint32_t at = static_cast<uint32_t>(namesAt + names.size()) | kHighBit;
    Append16(names, static_cast<uint16_t>(key.name.size()));
    for (char16_t c : key.name) Append16(names, static_cast<uint16_t>(c));
    return at;
  };
  // Writes a directory header for the keys of a level and returns where its entries go.
  auto directory = [&](size_t namedCount, size_t idCount) {
    // Directories are placed in order of use: the root, then for each type its name directory
    // followed by the language directories of its names.
    size_t at = nextDirectory;
    nextDirectory += kDirectorySize + kEntrySize * (namedCount + idCount);
    dirs.resize(nextDirectory, '\0');
    // The named count goes at 12 and the numeric count at 14; putEntry fills the entries behind
    // the header later.
    dirs[at + 12] = static_cast<char>(namedCount);
    dirs[at + 13] = static_cast<char>(namedCount >> 8);
    dirs[at + 14] = static_cast<char>(idCount);
    dirs[at + 15] = static_cast<char>(idCount >> 8);
    return at + kDirectorySize;
  };
  auto putEntry = [&dirs](size_t at, uint32_t name, uint32_t target) {
    for (int i = 0; i < 4; ++i) dirs[at + i] = static_cast<char>(name >> (8 * i));
    for (int i = 0; i < 4; ++i) dirs[at + 4 + i] = static_cast<char>(target >> (8 * i));
  };
  auto namedIn = [](const auto& level) {
    return static_cast<size_t>(
        std::count_if(level.begin(), level.end(), [](const auto& kv) { return kv.first.named; }));
  };

  // A subdirectory's offset is the start of its header, hence the minus kDirectorySize, and it is
  // marked with the top bit.
  size_t typeEntry = directory(namedIn(tree), tree.size() - namedIn(tree));
  for (const auto& [type, namesOfType] : tree) {
    size_t nameEntry = directory(namedIn(namesOfType), namesOfType.size() - namedIn(namesOfType));
    putEntry(typeEntry, entryName(type),
             static_cast<uint32_t>(nameEntry - kDirectorySize) | kHighBit);
    typeEntry += kEntrySize;
    for (const auto& [name, languages] : namesOfType) {
      size_t languageEntry = directory(0, languages.size());
      putEntry(nameEntry, entryName(name),
               static_cast<uint32_t>(languageEntry - kDirectorySize) | kHighBit);
      nameEntry += kEntrySize;
      for (const auto& [language, index] : languages) {
        const Resource& r = resources[index];
        // A language entry points at its data entry without the top bit, which marks a leaf.
        putEntry(languageEntry, language,
                 static_cast<uint32_t>(dataEntriesAt + dataEntries.size()));
        languageEntry += kEntrySize;
        // The data address is a memory address: rva plus the data's offset in the section, where
        // data starts at dataAt.
        Append32(dataEntries, static_cast<uint32_t>(rva + dataAt + data.size()));
        Append32(dataEntries, static_cast<uint32_t>(r.data.size()));
        Append32(dataEntries, r.codePage);
        Append32(dataEntries, 0);
        data += r.data;
        // Each resource's data is padded to 8, so the next one starts aligned.
        AlignTo(data, 8);
      }
    }
  }
  std::string out = dirs + dataEntries + names;
  // This padding gives the same offset that dataAt was computed as, so the data lands where the
  // data entries say it does.
  AlignTo(out, 8);
  return out + data;
}

}  // namespace cvpack
