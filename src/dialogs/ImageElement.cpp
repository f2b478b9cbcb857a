// BITMAP(name;top;left;width;height;file;options...): an image showing a bitmap, icon or
// metafile, or a program's first icon.  Width 0 sizes it to its picture (again at each
// new picture).  Options: CLICK (any mouse button pressed on it raises NAME + "CLICK"),
// HAND and CROSS (clickable, and the pointer of clickable images becomes the hand or
// the cross-hair), STRETCH (the picture fills the image).
//
// The image is a small window of our own class: it paints its picture over the
// dialog's background, takes the presses itself and shows its own pointer.
#include <windowsx.h>

#include "dialogs/Elements.h"
#include "dialogs/Picture.h"
#include "win/WindowProc.h"

namespace cv::dialogs {
namespace {

constexpr const char* kImageClass = "CorvaneImage";

HCURSOR SystemCursor(LPCSTR id) { return LoadCursorA(nullptr, id); }

class ImageElement final : public DialogElement {
 public:
  ImageElement(TDlgForm& form, bool autoSize)
      : DialogElement(form, ElementKind::Bitmap), autoSize_(autoSize) {}
  ~ImageElement() override {
    // The window outlives this part of the element: its last messages go by default.
    win::DetachWindowObject(Window());
  }

  bool Create(const Geometry& g, int id);

  // The value is a file name: its picture, with OK() telling whether it loaded.
  bool SetValue(const std::string& value) override {
    form().interp().okFlag = LoadPicture(value);
    return true;
  }
  // CLEAR and CLEARSEL hide the image; the picture stays for a later SHOW.
  bool Clear() override {
    Show(false);
    return true;
  }
  void Focus() override {}
  HWND ReferenceWindow() const override { return nullptr; }

  // The picture of a file, resolved as every script file name is.  The image is shown
  // when it loaded and hidden when not (a failed load keeps the earlier picture).
  bool LoadPicture(const std::string& fileName) {
    Picture picture = Picture::FromFile(ResolveFileName(form().interp(), fileName));
    const bool loaded = !picture.Empty();
    if (loaded) {
      picture_ = std::move(picture);
      if (autoSize_) {
        SIZE size = picture_.Size();
        SetWindowPos(Window(), nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      InvalidateRect(Window(), nullptr, TRUE);
    }
    Show(loaded);
    return loaded;
  }

  void SetStretch() {
    stretch_ = true;
    InvalidateRect(Window(), nullptr, TRUE);
  }
  void MakeClickable(HCURSOR cursor) {
    clickable_ = true;
    cursor_ = cursor;
  }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Paint(HWND window);
  // MouseClickEvent: the button and the point within the image.
  void OnPress(const char* button, LPARAM lParam) {
    Interp& in = form().interp();
    Raise("CLICK");
    in.clickButton = button;
    in.clickX = GET_X_LPARAM(lParam);
    in.clickY = GET_Y_LPARAM(lParam);
  }

  bool autoSize_;
  bool stretch_ = false;
  bool clickable_ = false;
  HCURSOR cursor_ = nullptr;  // not owned: the form's or the system's
  Picture picture_;
};

bool ImageElement::Create(const Geometry& g, int id) {
  HINSTANCE instance = form().app().Instance();
  win::WindowClass look;
  look.name = kImageClass;
  look.cursor = win::ArrowCursor();
  win::RegisterWindowClass<ImageElement>(instance, look);
  HWND window = CreateWindowExA(0, kImageClass, "", WS_CHILD | WS_VISIBLE, g.left, g.top, g.width,
                                g.height, form().Window(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  Attach(win::UniqueHwnd(window));
  return window != nullptr;
}

LRESULT ImageElement::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints every pixel
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_SETCURSOR:
      // DIALOG CURSOR,WAIT's hourglass goes over every pointer of the dialog.
      if (form().WaitCursor()) {
        SetCursor(SystemCursor(reinterpret_cast<LPCSTR>(IDC_WAIT)));
        return TRUE;
      }
      if (clickable_ && cursor_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(cursor_);
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
      if (clickable_) OnPress("LEFT", lParam);
      return 0;
    case WM_RBUTTONDOWN:
      if (clickable_) OnPress("RIGHT", lParam);
      return 0;
    case WM_MBUTTONDOWN:
      if (clickable_) OnPress("CENTER", lParam);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The dialog's background, then the picture: where the picture is smaller than the
// image, or transparent, the dialog shows through.
void ImageElement::Paint(HWND window) {
  win::PaintScope paint(window);
  if (!paint.get()) return;
  RECT client{};
  GetClientRect(window, &client);
  auto background =
      reinterpret_cast<HBRUSH>(GetClassLongPtrA(GetParent(window), GCLP_HBRBACKGROUND));
  FillRect(paint.get(), &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
  picture_.Draw(paint.get(), client, stretch_);
}

}  // namespace

void BuildBitmap(ElementBuild& b) {
  Geometry g;
  if (!ReadGeometry(b, 0, 0, g)) return;
  std::string file = b.fields.Raw();
  auto image = std::make_unique<ImageElement>(b.form, g.width == 0);
  if (!image->Create(g, b.form.NextControlId())) {
    SetError(b.in, RunError::ElementFailed);
    return;
  }
  auto& e = static_cast<ImageElement&>(AddElement(b, std::move(image), g));

  // Option words only: styles do not apply to images.
  bool clickable = false;
  while (b.fields.More()) {
    std::string option = b.fields.Raw();
    if (option.empty()) continue;
    switch (kBitmapOptions.Find(option)) {
      case BitmapOption::Click:
        clickable = true;
        break;
      case BitmapOption::Hand:
        clickable = true;
        b.form.clickCursor = b.form.HandCursor() ? b.form.HandCursor()
                                                 : SystemCursor(reinterpret_cast<LPCSTR>(IDC_HAND));
        break;
      case BitmapOption::Cross:
        clickable = true;
        b.form.clickCursor = SystemCursor(reinterpret_cast<LPCSTR>(IDC_CROSS));
        break;
      case BitmapOption::Stretch:
        e.SetStretch();
        break;
      default:
        SetError(b.in, RunError::UnknownElementOption);
        break;
    }
  }
  // A failed picture only hides the image.
  if (!file.empty()) e.LoadPicture(file);
  if (clickable) e.MakeClickable(b.form.clickCursor);
}

}  // namespace cv::dialogs
