// Pictures from files: bitmaps, icons, metafiles and the first icon of a program.
#include "dialogs/Picture.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "interp/Scanner.h"
#include "win/Scale.h"

namespace cv::dialogs {
namespace {

// A placeable Windows metafile starts with this key, its frame and its units an inch.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
// Larger files are not taken as pictures.
constexpr DWORD kMaxMetafileBytes = 64u << 20;
constexpr int kHundredthsMmPerInch = 2540;

// Fills bytes with the whole file. It fails when the file cannot be opened, its size is an error,
// is 4 GiB or more (a non-zero high word), or exceeds the limit, or when a read comes back short.
// An empty file succeeds and leaves no bytes.
bool ReadWholeFile(const std::string& fileName, std::vector<unsigned char>& bytes) {
  win::UniqueFile file(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(file.get(), &high);
  if (size == INVALID_FILE_SIZE || high != 0 || size > kMaxMetafileBytes) return false;
  bytes.resize(size);
  DWORD read = 0;
  // For an empty file ReadFile is never called, so the data pointer of an empty vector is never
  // passed to it.
  return size == 0 || (ReadFile(file.get(), bytes.data(), size, &read, nullptr) && read == size);
}

// The little-endian 16-bit value at at and at + 1; the caller makes sure both bytes exist. For
// example, the bytes 0x60, 0x00 give 96.
uint16_t Word(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

SIZE IconSize(HICON icon) {
  // GetIconInfo hands back its own copies of the icon's bitmaps. The two wrappers below take them,
  // so both are deleted on every return.
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {0, 0};
  win::UniqueBitmap colour(info.hbmColor);
  win::UniqueBitmap mask(info.hbmMask);
  BITMAP bm{};
  if (colour && GetObjectA(colour.get(), sizeof bm, &bm)) return {bm.bmWidth, bm.bmHeight};
  // A monochrome icon: the mask holds the AND and the XOR image, one above the other.
  if (mask && GetObjectA(mask.get(), sizeof bm, &bm)) return {bm.bmWidth, bm.bmHeight / 2};
  return {0, 0};
}

}  // namespace

// The extension is the text from the last dot, unless a separator or drive colon comes after it:
// "dir.old\\file" has none, while "C:\\pics\\logo.Bmp" gives ".BMP" and so Bitmap.
PictureFormat PictureFormatOf(std::string_view fileName) {
  size_t dot = fileName.find_last_of('.');
  size_t slash = fileName.find_last_of("\\/:");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
    return PictureFormat::None;
  std::string ext = UpperAscii(fileName.substr(dot));
  if (ext == ".EXE") return PictureFormat::Program;
  if (ext == ".BMP") return PictureFormat::Bitmap;
  if (ext == ".ICO") return PictureFormat::Icon;
  if (ext == ".WMF" || ext == ".EMF") return PictureFormat::Metafile;
  return PictureFormat::None;
}

// A program goes through ExtractIconA at index 0. Any other name is loaded as an icon file, at the
// size the file gives, because the width and height passed are 0.
win::UniqueIcon LoadIconOrProgramIcon(const std::string& fileName) {
  if (PictureFormatOf(fileName) == PictureFormat::Program) {
    HICON icon = ExtractIconA(GetModuleHandleA(nullptr), fileName.c_str(), 0);
    // 1 means "not a program, icon library or icon file"; null, no icon in it.
    if (reinterpret_cast<ULONG_PTR>(icon) <= 1) return {};
    return win::UniqueIcon(icon);
  }
  return win::UniqueIcon(
      static_cast<HICON>(LoadImageA(nullptr, fileName.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
}

Picture Picture::FromFile(const std::string& fileName) {
  Picture p;
  bool loaded = false;
  switch (PictureFormatOf(fileName)) {
    case PictureFormat::Program:
    case PictureFormat::Icon:
      loaded = p.LoadIconFile(fileName);
      break;
    case PictureFormat::Bitmap:
      loaded = p.LoadBitmapFile(fileName);
      break;
    case PictureFormat::Metafile:
      loaded = p.LoadMetafile(fileName);
      break;
    case PictureFormat::None:
      break;
  }
  // A loader that fails can leave part of p filled. Returning a fresh Picture means a failed load
  // is empty, with format None.
  if (!loaded) return {};
  // The format comes from the name again, so a program's icon reports Program and not Icon.
  p.format_ = PictureFormatOf(fileName);
  return p;
}

bool Picture::LoadBitmapFile(const std::string& fileName) {
  bitmap_.reset(static_cast<HBITMAP>(LoadImageA(nullptr, fileName.c_str(), IMAGE_BITMAP, 0, 0,
                                                LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
  BITMAP bm{};
  if (!bitmap_ || !GetObjectA(bitmap_.get(), sizeof bm, &bm)) return false;
  // A negative height, as in a top-down bitmap, still gives a positive size.
  size_ = {bm.bmWidth, std::abs(bm.bmHeight)};
  return true;
}

bool Picture::LoadIconFile(const std::string& fileName) {
  UseIcon(LoadIconOrProgramIcon(fileName));
  return static_cast<bool>(icon_);
}

void Picture::UseIcon(win::UniqueIcon icon) {
  icon_ = std::move(icon);
  // With no icon, size_ stays as it was; FromFile then discards the picture anyway.
  if (icon_) size_ = IconSize(icon_.get());
}

// An enhanced metafile (".EMF") as it is; a Windows metafile (".WMF") must carry the
// placeable header, which gives its size.  The size in pixels is taken at the screen's
// pixels per inch.
bool Picture::LoadMetafile(const std::string& fileName) {
  const int ppi = win::ScreenPixelsPerInch();
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(fileName, bytes)) return false;
  uint32_t key = 0;
  // A file shorter than the key never matches it, so it is never taken as placeable.
  if (bytes.size() >= sizeof key) std::memcpy(&key, bytes.data(), sizeof key);
  if (key == kPlaceableKey) {
    // The header must be followed by at least one byte of metafile records.
    if (bytes.size() <= kPlaceableHeaderSize) return false;
    auto left = static_cast<int16_t>(Word(bytes, 6));
    auto top = static_cast<int16_t>(Word(bytes, 8));
    auto right = static_cast<int16_t>(Word(bytes, 10));
    auto bottom = static_cast<int16_t>(Word(bytes, 12));
    int unitsPerInch = Word(bytes, 14);
    if (unitsPerInch == 0) return false;
    // With a frame from 0,0 to 1440,720 at 1440 units an inch, the extent becomes 2540 by 1270
    // hundredths of a millimetre, and the size at 96 ppi becomes 96 by 48 pixels.
    int width = std::abs(right - left);
    int height = std::abs(bottom - top);
    METAFILEPICT mfp{MM_ANISOTROPIC, MulDiv(width, kHundredthsMmPerInch, unitsPerInch),
                     MulDiv(height, kHundredthsMmPerInch, unitsPerInch), nullptr};
    // The records after the header are turned into an enhanced metafile, with mfp giving their
    // extent. Both kinds therefore end up in metafile_ and draw the same way.
    metafile_.reset(SetWinMetaFileBits(static_cast<UINT>(bytes.size() - kPlaceableHeaderSize),
                                       bytes.data() + kPlaceableHeaderSize, nullptr, &mfp));
    if (!metafile_) return false;
    size_ = {MulDiv(width, ppi, unitsPerInch), MulDiv(height, ppi, unitsPerInch)};
    return true;
  }
  // Without the placeable key, only a name ending in ".EMF" is accepted, so a ".WMF" file without
  // the header fails.
  const bool enhanced =
      fileName.size() >= 4 && UpperAscii(fileName.substr(fileName.size() - 4)) == ".EMF";
  if (!enhanced) return false;
  metafile_.reset(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()));
  ENHMETAHEADER header{};
  if (!metafile_ || !GetEnhMetaFileHeader(metafile_.get(), sizeof header, &header)) return false;
  // rclFrame is in hundredths of a millimetre, so a frame 2540 wide at 96 ppi gives 96 pixels.
  size_ = {MulDiv(header.rclFrame.right - header.rclFrame.left, ppi, kHundredthsMmPerInch),
           MulDiv(header.rclFrame.bottom - header.rclFrame.top, ppi, kHundredthsMmPerInch)};
  return true;
}

void Picture::Draw(HDC dc, const RECT& area, bool stretch) const {
  if (Empty()) return;
  const int width = stretch ? area.right - area.left : size_.cx;
  const int height = stretch ? area.bottom - area.top : size_.cy;
  // Restoring the saved state drops the clip and the stretch mode, so the caller's DC is left as
  // it came.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  if (bitmap_) {
    win::UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (memory) {
      // The bitmap goes back out of the memory DC before the DC is deleted.
      win::SelectObjectScope select(memory.get(), bitmap_.get());
      if (stretch) {
        // When shrinking, rows and columns are dropped rather than blended, which keeps colours
        // exact.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, area.left, area.top, width, height, memory.get(), 0, 0, size_.cx, size_.cy,
                   SRCCOPY);
      } else {
        // At its own size the bitmap may extend past the area; the clip trims it.
        BitBlt(dc, area.left, area.top, width, height, memory.get(), 0, 0, SRCCOPY);
      }
    }
  } else if (icon_) {
    // Passing width and height makes DrawIconEx scale the icon to its own size or to the whole
    // area.
    DrawIconEx(dc, area.left, area.top, icon_.get(), width, height, 0, nullptr, DI_NORMAL);
  } else if (metafile_) {
    // The metafile plays scaled into this rectangle, so even unstretched it is fitted to size_ and
    // then clipped to the area.
    RECT to{area.left, area.top, area.left + width, area.top + height};
    PlayEnhMetaFile(dc, metafile_.get(), &to);
  }
  RestoreDC(dc, saved);
}

}  // namespace cv::dialogs
