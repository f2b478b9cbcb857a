// A picture loaded from a file: a bitmap, an icon or a metafile, chosen by the file's
// extension, drawn into a rectangle at its own size or stretched to fill it.  Also the
// icon of a file or of a program, which the tray icon shares.
#pragma once

#include <string>
#include <string_view>

#include "win/Handles.h"

namespace cv::dialogs {

inline void DeleteEnhMetafileHandle(HENHMETAFILE h) noexcept { DeleteEnhMetaFile(h); }
using UniqueEnhMetafile = win::UniqueHandle<win::NullTraits<HENHMETAFILE, DeleteEnhMetafileHandle>>;

// What a file name's extension makes of it: ".EXE" (any case) a program whose first
// icon is the picture; ".BMP", ".ICO", ".WMF" and ".EMF" their own kinds; nothing else.
enum class PictureFormat : uint8_t { None, Program, Bitmap, Icon, Metafile };
PictureFormat PictureFormatOf(std::string_view fileName);

// The icon of an icon file, or the first icon of a program (".EXE"); empty when there
// is none.
win::UniqueIcon LoadIconOrProgramIcon(const std::string& fileName);

class Picture {
 public:
  Picture() = default;
  Picture(Picture&&) noexcept = default;
  Picture& operator=(Picture&&) noexcept = default;

  // The picture of a file; an empty picture when the file cannot be read as the kind
  // its extension names.
  static Picture FromFile(const std::string& fileName);

  bool Empty() const { return !bitmap_ && !icon_ && !metafile_; }
  // Which kind was loaded (Program for a program's icon); None when empty.
  PictureFormat Format() const { return format_; }
  // Its own size in screen pixels.
  SIZE Size() const { return size_; }

  // Draws it at the area's top-left corner at its own size (clipped to the area), or
  // stretched over the whole area.
  void Draw(HDC dc, const RECT& area, bool stretch) const;

 private:
  bool LoadBitmapFile(const std::string& fileName);
  bool LoadIconFile(const std::string& fileName);
  bool LoadMetafile(const std::string& fileName);
  void UseIcon(win::UniqueIcon icon);

  PictureFormat format_ = PictureFormat::None;
  SIZE size_{0, 0};
  win::UniqueBitmap bitmap_;
  win::UniqueIcon icon_;
  UniqueEnhMetafile metafile_;
};

}  // namespace cv::dialogs
