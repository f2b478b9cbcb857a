// The Win32 handle kinds the runtime owns, each as a UniqueHandle alias.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// clang-format off
#include <windows.h>  // before the other Windows headers
#include <shellapi.h>
// clang-format on

#include "win/UniqueHandle.h"

namespace cv::win {

// Traits for handles whose "none" value is a null pointer.
template <class H, auto CloseFn>
struct NullTraits {
  using Handle = H;
  static Handle Invalid() noexcept { return nullptr; }
  static void Close(Handle h) noexcept { CloseFn(h); }
};

inline void DestroyHwnd(HWND h) noexcept { DestroyWindow(h); }
inline void DeleteGdiObject(HGDIOBJ h) noexcept { DeleteObject(h); }
inline void DestroyIconHandle(HICON h) noexcept { DestroyIcon(h); }
inline void DestroyCursorHandle(HCURSOR h) noexcept { DestroyCursor(h); }
inline void DestroyMenuHandle(HMENU h) noexcept { DestroyMenu(h); }
inline void CloseRegKey(HKEY h) noexcept { RegCloseKey(h); }
inline void FreeModuleHandle(HMODULE h) noexcept { FreeLibrary(h); }
inline void DeleteDcHandle(HDC h) noexcept { DeleteDC(h); }
inline void FreeGlobalMemory(HGLOBAL h) noexcept { GlobalFree(h); }
inline void FinishDrop(HDROP h) noexcept { DragFinish(h); }

using UniqueHwnd = UniqueHandle<NullTraits<HWND, DestroyHwnd>>;
using UniqueFont = UniqueHandle<NullTraits<HFONT, DeleteGdiObject>>;
using UniqueBrush = UniqueHandle<NullTraits<HBRUSH, DeleteGdiObject>>;
using UniqueBitmap = UniqueHandle<NullTraits<HBITMAP, DeleteGdiObject>>;
using UniqueIcon = UniqueHandle<NullTraits<HICON, DestroyIconHandle>>;
using UniqueCursor = UniqueHandle<NullTraits<HCURSOR, DestroyCursorHandle>>;
using UniqueMenu = UniqueHandle<NullTraits<HMENU, DestroyMenuHandle>>;
using UniqueHkey = UniqueHandle<NullTraits<HKEY, CloseRegKey>>;
using UniqueModule = UniqueHandle<NullTraits<HMODULE, FreeModuleHandle>>;
// A device context of our own (CreateCompatibleDC), not one borrowed with GetDC.
using UniqueMemoryDc = UniqueHandle<NullTraits<HDC, DeleteDcHandle>>;
// Movable global memory; release() it once the clipboard has taken it.
using UniqueGlobal = UniqueHandle<NullTraits<HGLOBAL, FreeGlobalMemory>>;
// The files of one drop (WM_DROPFILES): the receiver finishes every drop it is sent.
using UniqueDrop = UniqueHandle<NullTraits<HDROP, FinishDrop>>;

// Kernel handles: files use INVALID_HANDLE_VALUE for "none".
struct FileTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { CloseHandle(h); }
};
using UniqueFile = UniqueHandle<FileTraits>;

struct KernelTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return nullptr; }
  static void Close(Handle h) noexcept { CloseHandle(h); }
};
using UniqueKernelHandle = UniqueHandle<KernelTraits>;

// Directory searches (FindFirstFile) end with FindClose.
struct FindTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { FindClose(h); }
};
using UniqueFind = UniqueHandle<FindTraits>;

// The screen's device context for the life of a scope.
class ScreenDc {
 public:
  ScreenDc() noexcept : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const noexcept { return dc_; }

 private:
  HDC dc_;
};

// The painting of one WM_PAINT: BeginPaint, and EndPaint at the end of the scope.
class PaintScope {
 public:
  explicit PaintScope(HWND window) noexcept : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintScope() {
    if (dc_) EndPaint(window_, &paint_);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  // The DC to paint on; nullptr when there is nothing to paint.
  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;          // not owned
  PAINTSTRUCT paint_{};  // filled by BeginPaint: declared before dc_, which is set by it
  HDC dc_;               // not owned: EndPaint gives it back
};

// Locks movable global memory (clipboard data) for the life of a scope.
class GlobalLockScope {
 public:
  explicit GlobalLockScope(HGLOBAL memory) noexcept : memory_(memory), data_(GlobalLock(memory)) {}
  ~GlobalLockScope() {
    if (data_) GlobalUnlock(memory_);
  }
  GlobalLockScope(const GlobalLockScope&) = delete;
  GlobalLockScope& operator=(const GlobalLockScope&) = delete;
  // The memory's first byte; nullptr when it could not be locked.
  void* get() const noexcept { return data_; }

 private:
  HGLOBAL memory_;  // not owned
  void* data_;
};

// Selects a GDI object into a DC and puts the previous one back at the end of the scope.
class SelectObjectScope {
 public:
  SelectObjectScope(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectObjectScope() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectObjectScope(const SelectObjectScope&) = delete;
  SelectObjectScope& operator=(const SelectObjectScope&) = delete;

 private:
  HDC dc_;       // not owned
  HGDIOBJ old_;  // not owned
};

}  // namespace cv::win
