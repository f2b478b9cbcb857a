// What cvpack build gives the program beyond the runtime: its own icon and its own version
// resource, written into a copy of the runtime before the container is attached.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvpack {

struct ProgramDetails {
  std::string iconPath;                            // --icon: an .ico file, every image of it
  std::optional<std::array<uint16_t, 4>> version;  // --version, as numbers
  std::string versionText;                         // --version, as given
  std::string product, description, company, copyright;

  bool WantsIcon() const { return !iconPath.empty(); }
  bool WantsVersion() const {
    return version || !product.empty() || !description.empty() || !company.empty() ||
           !copyright.empty();
  }
};

// "1", "1.2", "1.2.3" or "1.2.3.4", each part a decimal number up to 65535 (missing parts
// are 0); nothing for any other text.
std::optional<std::array<uint16_t, 4>> ParseVersionText(const std::string& text);

// The icon file's images, checked; fails with a message naming the file when it is not an
// icon file (wrong header, no images, an image outside the file).
struct IconImage {
  uint8_t width = 0, height = 0, colours = 0;
  uint16_t planes = 0, bitCount = 0;
  std::string data;
};
std::vector<IconImage> ReadIconFile(const std::string& bytes, const std::string& what);

// The runtime image with the details in place: the icon replaces the runtime's main icon
// group (the first one) and its images, the version resource replaces the runtime's.
// outputName is the program's file name (OriginalFilename).  Fails when the runtime is not a
// program whose resources can be read and rewritten.
void ApplyProgramDetails(std::string& image, const ProgramDetails& details,
                         const std::vector<IconImage>& icon, const std::string& outputName,
                         const std::string& what);

}  // namespace cvpack
