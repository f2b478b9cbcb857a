// One owner for one handle: a move-only wrapper that closes what it holds.
//
// A Traits type names the handle type, its "no handle" value and how to close one:
//
//   struct FontTraits {
//     using Handle = HFONT;
//     static Handle Invalid() noexcept { return nullptr; }
//     static void Close(Handle h) noexcept { DeleteObject(h); }
//   };
//   using UniqueFont = UniqueHandle<FontTraits>;
//
// The handle is reached only through get(); there is no conversion to the raw type, so
// a borrowed handle can never be closed twice by accident.  This header has no Windows
// dependency: the Win32 aliases live in win/Handles.h.
#pragma once

#include <utility>

namespace cv::win {

template <class Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { reset(); }

  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }

  // Gives up ownership without closing.
  Handle release() noexcept { return std::exchange(handle_, Traits::Invalid()); }

  // Closes the held handle (if any) and takes another.
  void reset(Handle handle = Traits::Invalid()) noexcept {
    Handle old = std::exchange(handle_, handle);
    if (old != Traits::Invalid()) Traits::Close(old);
  }

 private:
  Handle handle_ = Traits::Invalid();
};

}  // namespace cv::win
