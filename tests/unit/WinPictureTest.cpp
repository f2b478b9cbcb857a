// Pictures of dialog images: files of each kind written here, loaded by their extension,
// measured and drawn into a real device context.  Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/Picture.h"
#include "win/Scale.h"

namespace {

using cv::dialogs::Picture;
using cv::dialogs::PictureFormat;

// kRed, kBlue and kGreen are compared directly with GetPixel results, so a drawn pixel must match
// them exactly.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Opens in binary mode so that 0x0A bytes in the image data are not translated. A failed ASSERT
// here returns from this helper only, and the calling test goes on.
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Appends the value's raw in-memory bytes, so multi-byte fields come out in the machine's byte
// order. That order is little-endian on Windows, as the file formats built below require. The
// helper is also used for whole BITMAPINFOHEADER structs.
template <class T>
void Put(std::vector<unsigned char>& out, T value) {
  unsigned char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  out.insert(out.end(), raw, raw + sizeof value);
}

// A 24-bit bitmap, red with a blue top-left pixel.
std::vector<unsigned char> Bitmap24(int width, int height) {
  // Each bitmap row is padded to a multiple of 4 bytes. For width 7: 21 bytes of pixels round up
  // to 24, so 3 zero bytes follow; for width 3: 9 round up to 12.
  const int rowSize = (width * 3 + 3) / 4 * 4;
  std::vector<unsigned char> pixels;
  // A positive biHeight means the rows are stored bottom-up. The top row (y == 0), which holds the
  // blue corner, is therefore written last.
  for (int y = height - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < width; ++x) {
      bool corner = x == 0 && y == 0;
      // Pixels are stored as blue, green, red. The corner gives 255,0,0, which is blue; every
      // other pixel gives 0,0,255, which is red.
      pixels.insert(pixels.end(), {static_cast<unsigned char>(corner ? 255 : 0), 0,
                                   static_cast<unsigned char>(corner ? 0 : 255)});
    }
    pixels.resize(pixels.size() + static_cast<size_t>(rowSize - width * 3));
  }
  // The 14-byte file header: the two signature letters, the total size, both reserved words as one
  // zero uint32, and the pixel offset 54 (14 + 40). For 7x5 the pixel data is 5 rows of 24 bytes,
  // so the size is 174.
  std::vector<unsigned char> out{'B', 'M'};
  Put<uint32_t>(out, static_cast<uint32_t>(54 + pixels.size()));
  Put<uint32_t>(out, 0);
  Put<uint32_t>(out, 54);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  Put(out, info);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// An icon file holding one 32-bit image of size x size pixels, all blue and opaque.
std::vector<unsigned char> IconFile(int size) {
  // The 1-bit AND mask rows are padded to 32 bits. For size 16 a row is (16+31)/32*4 = 4 bytes, so
  // imageBytes = 40 + 1024 + 64 = 1128.
  const uint32_t maskRow = static_cast<uint32_t>((size + 31) / 32 * 4);
  const uint32_t imageBytes = 40 + static_cast<uint32_t>(size * size * 4) + maskRow * size;
  std::vector<unsigned char> out;
  Put<uint16_t>(out, 0);
  Put<uint16_t>(out, 1);  // icons
  Put<uint16_t>(out, 1);  // one image
  // This is the directory entry: width and height as single bytes, then no palette and a reserved
  // zero. The planes, bit count, image size and offset follow. The offset 22 is the 6-byte header
  // plus this 16-byte entry.
  out.insert(out.end(), {static_cast<unsigned char>(size), static_cast<unsigned char>(size), 0, 0});
  Put<uint16_t>(out, 1);
  Put<uint16_t>(out, 32);
  Put<uint32_t>(out, imageBytes);
  Put<uint32_t>(out, 22);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = size;
  info.biHeight = size * 2;  // colour and mask
  info.biPlanes = 1;
  info.biBitCount = 32;
  Put(out, info);
  // Each pixel is blue, green, red, alpha, so this is pure blue with full alpha. The mask rows
  // appended after it are all zero bytes.
  for (int i = 0; i < size * size; ++i) out.insert(out.end(), {255, 0, 0, 255});
  out.resize(out.size() + maskRow * static_cast<size_t>(size));
  return out;
}

// A Windows metafile with the placeable header: a frame of width x height units at
// unitsPerInch.
std::vector<unsigned char> PlaceableMetafile(int16_t width, int16_t height, uint16_t unitsPerInch) {
  // A memory metafile holds one rectangle whose corner sits at width,height in the metafile's own
  // units. GetMetaFileBitsEx is called first with no buffer to learn the size, then again to copy
  // the bits.
  HDC dc = CreateMetaFileA(nullptr);
  Rectangle(dc, 0, 0, width, height);
  HMETAFILE mf = CloseMetaFile(dc);
  std::vector<unsigned char> bits(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
  DeleteMetaFile(mf);
  // Ten 16-bit words: the key, a zero handle, a bounding box of 0,0 to width,height, the units per
  // inch and a zero reserved field. The checksum is the XOR of all ten. With 1440 x 720 at 1440
  // units per inch, the picture is one inch by half an inch.
  const uint16_t header[10] = {
      0xCDD7,       0x9AC6, 0, 0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
      unitsPerInch, 0,      0};
  uint16_t checksum = 0;
  for (uint16_t w : header) checksum ^= w;
  std::vector<unsigned char> out;
  for (uint16_t w : header) Put(out, w);
  Put(out, checksum);
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

// Bytes of the text without its terminating nul.
std::vector<unsigned char> Text(const char* text) {
  return std::vector<unsigned char>(text, text + std::strlen(text));
}

// Each test writes into its own temporary directory, named by process id and test name, so runs
// and tests do not share files. ppi is replaced in SetUp by the screen's value, which the expected
// metafile sizes depend on.
class WinPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::string(temp) + "CorvanePicture_" + std::to_string(GetCurrentProcessId()) + "_" +
          info->name();
    // The result is not checked, so a directory left by an earlier run with the same id and name
    // is reused.
    CreateDirectoryA(dir.c_str(), nullptr);
    ppi = cv::win::ScreenPixelsPerInch();
  }
  std::string At(const char* name) const { return dir + "\\" + name; }

  std::string dir;
  int ppi = 96;
};

// Only the final extension decides the format, in any case. A dot inside a directory name or an
// earlier dot does not count.
TEST(PictureFormatOf, ByExtensionWithoutRegardToCase) {
  struct Case {
    const char* name;
    PictureFormat want;
  };
  const Case cases[] = {
      {"a.bmp", PictureFormat::Bitmap},
      {"C:\\x\\A.BMP", PictureFormat::Bitmap},
      {"tool.Exe", PictureFormat::Program},
      {"a.ico", PictureFormat::Icon},
      {"a.wmf", PictureFormat::Metafile},
      {"a.EMF", PictureFormat::Metafile},
      {"a.jpg", PictureFormat::None},
      {"a.bmp.txt", PictureFormat::None},
      {"noext", PictureFormat::None},
      {"C:\\dir.bmp\\name", PictureFormat::None},
      {"", PictureFormat::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cv::dialogs::PictureFormatOf(c.name), c.want);
  }
}

// Bitmaps and icons load at their pixel size. Metafiles are sized from their physical size at the
// screen's pixels per inch. A program gives an icon of the system icon size.
TEST_F(WinPicture, LoadsEachKindAtItsOwnSize) {
  WriteFile(At("pic.bmp"), Bitmap24(7, 5));
  WriteFile(At("PIC2.BmP"), Bitmap24(3, 9));
  WriteFile(At("pic.ico"), IconFile(16));
  WriteFile(At("pic.wmf"), PlaceableMetafile(1440, 720, 1440));
  // 2540 hundredths of a millimetre is one inch. After the handle is closed and deleted, the
  // metafile remains on disk under pic.emf.
  RECT frame{0, 0, 2540, 1270};  // hundredths of a millimetre: one inch by half an inch
  HDC emf = CreateEnhMetaFileA(nullptr, At("pic.emf").c_str(), &frame, nullptr);
  ASSERT_NE(emf, nullptr);
  Rectangle(emf, 0, 0, 20, 10);
  DeleteEnhMetaFile(CloseEnhMetaFile(emf));
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  // A program from the system directory is used as a .exe known to carry an icon.
  const std::string program = std::string(system) + "\\notepad.exe";

  struct Case {
    std::string file;
    PictureFormat format;
    LONG width, height;
  };
  const Case cases[] = {
      {At("pic.bmp"), PictureFormat::Bitmap, 7, 5},
      {At("PIC2.BmP"), PictureFormat::Bitmap, 3, 9},
      {At("pic.ico"), PictureFormat::Icon, 16, 16},
      {At("pic.wmf"), PictureFormat::Metafile, ppi, ppi / 2},
      {At("pic.emf"), PictureFormat::Metafile, ppi, ppi / 2},
      {program, PictureFormat::Program, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Picture p = Picture::FromFile(c.file);
    // ASSERT here ends the whole test at the first file that fails to load, instead of checking
    // formats of an empty picture.
    ASSERT_FALSE(p.Empty());
    EXPECT_EQ(p.Format(), c.format);
    EXPECT_EQ(p.Size().cx, c.width);
    EXPECT_EQ(p.Size().cy, c.height);
  }
  // The icon loader takes both an .ico file and a program, and gives a false result for a file
  // that does not exist.
  EXPECT_TRUE(cv::dialogs::LoadIconOrProgramIcon(At("pic.ico")));
  EXPECT_TRUE(cv::dialogs::LoadIconOrProgramIcon(program));
  EXPECT_FALSE(cv::dialogs::LoadIconOrProgramIcon(At("missing.ico")));
}

// Each name gives an empty picture with format None. The cases are content that does not match the
// extension, a missing file, an empty file, a plain metafile and a name without an extension.
TEST_F(WinPicture, FilesThatAreNotTheirExtensionsKindGiveNoPicture) {
  WriteFile(At("text.bmp"), Text("not a picture"));
  WriteFile(At("bitmap.txt"), Bitmap24(4, 4));
  WriteFile(At("icon.bmp"), IconFile(16));
  WriteFile(At("text.exe"), Text("MZ but nothing more"));
  WriteFile(At("text.emf"), Text("not a metafile"));
  WriteFile(At("text.ico"), Text("not an icon"));
  WriteFile(At("empty.wmf"), {});
  // A Windows metafile without the placeable header says nothing of its size.
  HDC dc = CreateMetaFileA(At("plain.wmf").c_str());
  Rectangle(dc, 0, 0, 20, 10);
  DeleteMetaFile(CloseMetaFile(dc));
  WriteFile(At("bitmap"), Bitmap24(4, 4));

  for (const char* name :
       {"missing.bmp", "text.bmp", "bitmap.txt", "icon.bmp", "text.exe", "missing.exe", "text.emf",
        "text.ico", "empty.wmf", "plain.wmf", "bitmap"}) {
    SCOPED_TRACE(name);
    Picture p = Picture::FromFile(At(name));
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.Format(), PictureFormat::None);
  }
}

// A 100 x 100 green canvas to draw on.
class Canvas {
 public:
  // A negative biHeight makes the DIB top-down, so At(x, y) counts rows from the top like the
  // drawing code. The whole canvas starts green, so any pixel still green was not drawn.
  Canvas() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, kSize, kSize};
    HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(dc_, &all, green);
    DeleteObject(green);
  }
  // The original bitmap is selected back first, so the DIB section is no longer selected into the
  // DC when it is deleted.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  static constexpr int kSize = 100;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// The 7x5 bitmap with its blue top-left corner shows where the image lands and that it is not
// flipped. Right and bottom edges of an area are exclusive: stretched into 10,20-60,70, the last
// drawn pixel is 59,69. At own size it covers x 10..16 and y 20..24. The 4x3 area cuts it off at
// 3,2.
TEST_F(WinPicture, DrawsAtTheTopLeftOrStretched) {
  WriteFile(At("pic.bmp"), Bitmap24(7, 5));
  Picture p = Picture::FromFile(At("pic.bmp"));
  ASSERT_FALSE(p.Empty());

  struct Case {
    const char* what;
    RECT area;
    bool stretch;
    struct Pixel {
      int x, y;
      COLORREF want;
    } pixels[4];
  };
  const Case cases[] = {
      {"own size",
       {10, 20, 60, 70},
       false,
       {{10, 20, kBlue}, {16, 24, kRed}, {17, 24, kGreen}, {9, 20, kGreen}}},
      {"stretched",
       {10, 20, 60, 70},
       true,
       {{10, 20, kBlue}, {59, 69, kRed}, {60, 69, kGreen}, {59, 70, kGreen}}},
      {"clipped to a smaller area",
       {0, 0, 4, 3},
       false,
       {{0, 0, kBlue}, {3, 2, kRed}, {4, 2, kGreen}, {3, 3, kGreen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new canvas for each case keeps the pixels of one case from showing in the next.
    Canvas canvas;
    p.Draw(canvas.dc(), c.area, c.stretch);
    for (const auto& px : c.pixels) {
      SCOPED_TRACE(std::to_string(px.x) + "," + std::to_string(px.y));
      EXPECT_EQ(canvas.At(px.x, px.y), px.want);
    }
  }
}

// At its own size, the 16-pixel icon placed at 5,5 covers up to 20,20, and 21,21 stays green.
// Stretched, it fills the 90x90 area up to 94,94. The one-inch-square metafile stretched into
// 40x40 puts its fill at the centre 20,20, and 60,60 stays untouched.
TEST_F(WinPicture, DrawsIconsAndMetafilesIntoTheirArea) {
  WriteFile(At("pic.ico"), IconFile(16));
  WriteFile(At("pic.wmf"), PlaceableMetafile(1440, 1440, 1440));
  Picture icon = Picture::FromFile(At("pic.ico"));
  Canvas a;
  icon.Draw(a.dc(), RECT{5, 5, 95, 95}, false);
  EXPECT_EQ(a.At(5, 5), kBlue);
  EXPECT_EQ(a.At(20, 20), kBlue);
  EXPECT_EQ(a.At(21, 21), kGreen);
  Canvas b;
  icon.Draw(b.dc(), RECT{5, 5, 95, 95}, true);
  EXPECT_EQ(b.At(94, 94), kBlue);
  EXPECT_EQ(b.At(95, 95), kGreen);

  // The metafile's rectangle is outlined in black and filled in white.
  Picture meta = Picture::FromFile(At("pic.wmf"));
  Canvas c;
  meta.Draw(c.dc(), RECT{0, 0, 40, 40}, true);
  EXPECT_EQ(c.At(20, 20), RGB(255, 255, 255));
  EXPECT_EQ(c.At(60, 60), kGreen);
}

}  // namespace

#endif  // _WIN32
