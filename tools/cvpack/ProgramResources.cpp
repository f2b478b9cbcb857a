// Icon and version resources for a compiled script: reading an icon file, writing a
// version resource, and putting both into the runtime's resource tree.
//
// An icon file is a 6-byte header (0, type 1, count) and 16-byte entries (width, height,
// colours, 0, planes, bits, size, offset).  In a program the images are RT_ICON resources
// and the group RT_GROUP_ICON holds the same entries in 14 bytes, the offset replaced by
// the image's RT_ICON number.  A version resource is a tree of blocks, each a length, a
// value length, a type (0 binary, 1 text), a UTF-16 key, then its value and its children,
// each aligned to 4 bytes.
#include "ProgramResources.h"

#include <algorithm>
#include <set>

#include "Errors.h"
#include "PeFile.h"
#include "ResourceTree.h"

namespace cvpack {

namespace {

constexpr uint16_t kEnglishUs = 0x0409;
constexpr uint16_t kUnicodeCodePage = 1200;
constexpr size_t kIconEntrySize = 16;
constexpr size_t kGroupEntrySize = 14;
constexpr size_t kMaxBlockSize = 0xFFFF;

// Command-line text as UTF-16: UTF-8 when it is valid UTF-8, otherwise one character per
// byte (the Western code page's letters, as a Windows console passes them).
std::u16string Utf16Of(const std::string& text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) break;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      ok = ok && (d >> 6) == 2;
      cp = cp << 6 | (d & 0x3F);
    }
    if (!ok ||
        (n > 1 && cp < (n == 2   ? 0x80u
                        : n == 3 ? 0x800u
                                 : 0x10000u)) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
      break;
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  if (i == text.size()) return out;
  out.clear();
  for (unsigned char c : text) out.push_back(static_cast<char16_t>(c));
  return out;
}

void AppendUtf16(std::string& out, const std::u16string& text) {
  for (char16_t c : text) Append16(out, static_cast<uint16_t>(c));
  Append16(out, 0);
}

// One block of the version tree.  valueLength counts bytes for binary values and
// characters (with the final NUL) for text values.
std::string Block(const char* key, uint16_t type, const std::string& value, uint16_t valueLength,
                  const std::string& children = {}) {
  std::string out(6, '\0');
  AppendUtf16(out, Utf16Of(key));
  AlignTo(out, 4);
  out += value;
  if (!children.empty()) {
    AlignTo(out, 4);
    out += children;
  }
  out[0] = static_cast<char>(out.size());
  out[1] = static_cast<char>(out.size() >> 8);
  out[2] = static_cast<char>(valueLength);
  out[3] = static_cast<char>(valueLength >> 8);
  out[4] = static_cast<char>(type);
  return out;
}

std::string TextBlock(const char* key, const std::string& text) {
  std::string value;
  std::u16string wide = Utf16Of(text);
  AppendUtf16(value, wide);
  std::string block = Block(key, 1, value, static_cast<uint16_t>(wide.size() + 1));
  AlignTo(block, 4);
  return block;
}

std::string VersionResource(const ProgramDetails& d, const std::string& outputName) {
  const std::array<uint16_t, 4> v = d.version.value_or(std::array<uint16_t, 4>{});
  const uint32_t high = uint32_t{v[0]} << 16 | v[1], low = uint32_t{v[2]} << 16 | v[3];
  std::string fixed;
  for (uint32_t field : {0xFEEF04BDu, 0x00010000u, high, low, high, low, 0x3Fu, 0u,
                         0x00040004u /* VOS_NT_WINDOWS32 */, 1u /* VFT_APP */, 0u, 0u, 0u})
    Append32(fixed, field);

  std::string strings;
  auto add = [&strings](const char* key, const std::string& text) {
    if (!text.empty()) strings += TextBlock(key, text);
  };
  std::string versionText = d.version ? d.versionText : "";
  add("CompanyName", d.company);
  add("FileDescription", d.description);
  add("FileVersion", versionText);
  std::string stem = outputName.substr(0, outputName.rfind('.'));
  add("InternalName", stem);
  add("LegalCopyright", d.copyright);
  add("OriginalFilename", outputName);
  add("ProductName", d.product);
  add("ProductVersion", versionText);
  std::string table = Block("040904B0", 1, "", 0, strings);
  AlignTo(table, 4);
  std::string stringInfo = Block("StringFileInfo", 1, "", 0, table);
  AlignTo(stringInfo, 4);
  std::string translation;
  Append16(translation, kEnglishUs);
  Append16(translation, kUnicodeCodePage);
  std::string varInfo = Block("VarFileInfo", 1, "", 0, Block("Translation", 0, translation, 4));
  std::string root =
      Block("VS_VERSION_INFO", 0, fixed, static_cast<uint16_t>(fixed.size()), stringInfo + varInfo);
  // Every length of the tree is a 16-bit field, and the outermost block holds all the
  // others: past 65,535 bytes a length would wrap, and the system would find only part of
  // the texts.
  if (root.size() > kMaxBlockSize)
    Refuse("the version texts are too long: stored with 2 bytes a character, they take " +
           std::to_string(root.size()) +
           " bytes of the version resource, which holds at most 65,535 bytes");
  return root;
}

bool IsIconOf(const Resource& r, const std::set<uint16_t>& ids) {
  return r.type == ResourceKey::Id(kRtIcon) && !r.name.named && ids.count(r.name.id) != 0;
}

// Replaces the first icon group (or adds group 1) with the new images.
void PutIcon(std::vector<Resource>& resources, const std::vector<IconImage>& icon) {
  auto group = std::find_if(resources.begin(), resources.end(), [](const Resource& r) {
    return r.type == ResourceKey::Id(kRtGroupIcon);
  });
  Resource newGroup;
  newGroup.type = ResourceKey::Id(kRtGroupIcon);
  newGroup.name = ResourceKey::Id(1);
  newGroup.language = kEnglishUs;
  if (group != resources.end()) {
    newGroup.name = group->name;
    newGroup.language = group->language;
    // The old group's images go with it, unless another group still shows them.
    std::set<uint16_t> old;
    const std::string& g = group->data;
    for (size_t at = 6; at + kGroupEntrySize <= g.size(); at += kGroupEntrySize)
      old.insert(GetLe16(g, at + 12));
    for (const Resource& r : resources) {
      if (r.type == ResourceKey::Id(kRtGroupIcon) && &r != &*group) {
        for (size_t at = 6; at + kGroupEntrySize <= r.data.size(); at += kGroupEntrySize)
          old.erase(GetLe16(r.data, at + 12));
      }
    }
    const ResourceKey groupName = group->name;
    std::erase_if(resources, [&](const Resource& r) {
      return IsIconOf(r, old) || (r.type == ResourceKey::Id(kRtGroupIcon) && r.name == groupName);
    });
  }
  std::set<uint16_t> used;
  for (const Resource& r : resources) {
    if (r.type == ResourceKey::Id(kRtIcon) && !r.name.named) used.insert(r.name.id);
  }
  Append16(newGroup.data, 0);
  Append16(newGroup.data, 1);
  Append16(newGroup.data, static_cast<uint16_t>(icon.size()));
  uint16_t next = 1;
  for (const IconImage& image : icon) {
    while (used.count(next)) ++next;
    used.insert(next);
    Resource r;
    r.type = ResourceKey::Id(kRtIcon);
    r.name = ResourceKey::Id(next);
    r.language = newGroup.language;
    r.data = image.data;
    resources.push_back(r);
    newGroup.data.push_back(static_cast<char>(image.width));
    newGroup.data.push_back(static_cast<char>(image.height));
    newGroup.data.push_back(static_cast<char>(image.colours));
    newGroup.data.push_back(0);
    Append16(newGroup.data, image.planes);
    Append16(newGroup.data, image.bitCount);
    Append32(newGroup.data, static_cast<uint32_t>(image.data.size()));
    Append16(newGroup.data, next);
  }
  resources.push_back(newGroup);
}

}  // namespace

std::optional<std::array<uint16_t, 4>> ParseVersionText(const std::string& text) {
  std::array<uint16_t, 4> parts{};
  size_t part = 0, digits = 0;
  uint32_t value = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      if (digits == 0 || part == parts.size()) return std::nullopt;
      parts[part++] = static_cast<uint16_t>(value);
      value = 0;
      digits = 0;
    } else if (text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + static_cast<uint32_t>(text[i] - '0');
      if (++digits > 5 || value > 0xFFFF) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return parts;
}

std::vector<IconImage> ReadIconFile(const std::string& bytes, const std::string& what) {
  auto notIcon = [&what](const std::string& why) -> void {
    Fail("icon " + what + " is not an icon file (.ico): " + why);
  };
  if (bytes.size() < 6 || GetLe16(bytes, 0) != 0 || GetLe16(bytes, 2) != 1)
    notIcon("it does not start with an icon header");
  const uint16_t count = GetLe16(bytes, 4);
  if (count == 0) notIcon("it holds no image");
  if (bytes.size() < 6 + kIconEntrySize * count) notIcon("its list of images is cut short");
  std::vector<IconImage> images;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = 6 + kIconEntrySize * i;
    IconImage image;
    image.width = static_cast<uint8_t>(bytes[at]);
    image.height = static_cast<uint8_t>(bytes[at + 1]);
    image.colours = static_cast<uint8_t>(bytes[at + 2]);
    image.planes = GetLe16(bytes, at + 4);
    image.bitCount = GetLe16(bytes, at + 6);
    const uint32_t size = GetLe32(bytes, at + 8), offset = GetLe32(bytes, at + 12);
    if (size < 40 || offset > bytes.size() || size > bytes.size() - offset)
      notIcon("image " + std::to_string(i + 1) + " lies outside the file");
    image.data = bytes.substr(offset, size);
    // A bitmap image starts with its 40-byte header, a PNG image with its signature.
    if (GetLe32(image.data, 0) != 40 && image.data.compare(0, 4, "\x89PNG") != 0)
      notIcon("image " + std::to_string(i + 1) + " is neither a bitmap nor a PNG image");
    images.push_back(std::move(image));
  }
  return images;
}

void ApplyProgramDetails(std::string& image, const ProgramDetails& details,
                         const std::vector<IconImage>& icon, const std::string& outputName,
                         const std::string& what) {
  std::optional<cv::PeHeaders> headers = PeHeadersOf(image);
  if (!headers) Fail(what + " is not a Windows program: it cannot take an icon or a version");
  std::vector<Section> sections = ReadSections(image, *headers);
  std::vector<Resource> resources = ReadResources(image, *headers, sections);
  if (details.WantsIcon()) PutIcon(resources, icon);
  if (details.WantsVersion()) {
    std::erase_if(resources,
                  [](const Resource& r) { return r.type == ResourceKey::Id(kRtVersion); });
    Resource version;
    version.type = ResourceKey::Id(kRtVersion);
    version.name = ResourceKey::Id(1);
    version.language = kEnglishUs;
    version.data = VersionResource(details, outputName);
    resources.push_back(std::move(version));
  }
  // The old resource section stays where it is, unused, under another name: tools that
  // look for resources by the section's name find the new one.
  const uint32_t oldRva = GetLe32(image, headers->DirectoryEntryOffset(cv::kResourceDirectory));
  for (const Section& s : sections) {
    if (oldRva != 0 && oldRva >= s.virtualAddress &&
        oldRva - s.virtualAddress < std::max(s.virtualSize, s.rawSize))
      image.replace(s.headerOffset, 8, ".oldrsrc", 8);
  }
  const uint32_t rva = NextSectionAddress(image, *headers);
  AppendSection(image, *headers, ".rsrc", WriteResourceSection(resources, rva), rva,
                cv::kResourceDirectory);
}

}  // namespace cvpack
