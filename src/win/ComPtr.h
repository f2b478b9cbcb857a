// One owner for one reference to a COM interface: move-only, released exactly once.
//
//   ComPtr<IShellLinkA> link;
//   if (FAILED(CoCreateInstance(..., IID_IShellLinkA, link.putVoid()))) return false;
//   ComPtr<IPersistFile> file;
//   if (FAILED(link->QueryInterface(IID_IPersistFile, file.putVoid()))) return false;
//
// A copy would release the same reference twice, so there is none; the pointer is
// reached through get() or ->, never by conversion.  Only Release() of T is used, so
// this header has no Windows dependency.
#pragma once

#include <utility>

namespace cv::win {

template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  // Takes over a reference the caller owns.
  explicit ComPtr(T* pointer) noexcept : pointer_(pointer) {}
  ~ComPtr() { reset(); }

  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  ComPtr(ComPtr&& other) noexcept : pointer_(other.release()) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  T* get() const noexcept { return pointer_; }
  T* operator->() const noexcept { return pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }

  // The place for a call that hands out a new reference (CoCreateInstance,
  // QueryInterface): the reference held so far is released first.
  T** put() noexcept {
    reset();
    return &pointer_;
  }
  void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

  // Gives up the reference without releasing it.
  T* release() noexcept { return std::exchange(pointer_, nullptr); }

  // Releases the held reference (if any) and takes another.
  void reset(T* pointer = nullptr) noexcept {
    T* old = std::exchange(pointer_, pointer);
    if (old) old->Release();
  }

 private:
  T* pointer_ = nullptr;
};

}  // namespace cv::win
