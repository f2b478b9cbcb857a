// FindTargetWindow, handle numbers, the shared text buffer and WaitPumping.
#include "desktop/WindowRefs.h"

#include <algorithm>

#include "desktop/WindowRules.h"
#include "dialogs/DlgForm.h"
#include "interp/Scanner.h"

namespace cv::desktop {
namespace {

// Memory reserved and committed at the lowest free place below 2 GiB, released at the
// end of the process.
class LowBlock {
 public:
  explicit LowBlock(size_t size) : data_(AllocateBelow2G(size)) {}
  ~LowBlock() {
    if (data_) VirtualFree(data_, 0, MEM_RELEASE);
  }
  LowBlock(const LowBlock&) = delete;
  LowBlock& operator=(const LowBlock&) = delete;
  char* get() const { return data_; }

 private:
  // Walks the address space from the bottom and takes the first free region that
  // holds the block (the system's own choice on a 64-bit build lies far above 2 GiB).
  static char* AllocateBelow2G(size_t size) {
    constexpr uintptr_t kLimit = 0x80000000u;
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    const uintptr_t grain = info.dwAllocationGranularity ? info.dwAllocationGranularity : 0x10000;
    uintptr_t at = grain;
    MEMORY_BASIC_INFORMATION region{};
    while (at < kLimit &&
           VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof region) == sizeof region) {
      const uintptr_t base = reinterpret_cast<uintptr_t>(region.BaseAddress);
      const uintptr_t end = base + region.RegionSize;
      if (region.State == MEM_FREE) {
        const uintptr_t start = (std::max(base, at) + grain - 1) / grain * grain;
        if (start + size <= end && start + size <= kLimit) {
          void* p = VirtualAlloc(reinterpret_cast<void*>(start), size, MEM_RESERVE | MEM_COMMIT,
                                 PAGE_READWRITE);
          if (p) return static_cast<char*>(p);
        }
      }
      if (end <= at) break;
      at = end;
    }
    return nullptr;
  }

  char* data_;
};

// 64 KiB: one allocation grain, of which the script sees the first 256 bytes.
constexpr size_t kSharedBlockSize = 0x10000;

// The window of the dialog element of that name (any case); nullptr for no such element
// or one without a window of its own.
HWND ElementWindow(Interp& in, std::string_view name) {
  dialogs::TDlgForm* form = dialogs::ActiveForm(in);
  dialogs::DialogElement* element = form ? form->Find(name) : nullptr;
  return element ? element->ReferenceWindow() : nullptr;
}

HWND FindTopLevel(const char* className, const char* title) {
  return FindWindowA(className, title);
}

}  // namespace

HWND FindTargetWindow(Interp& in, std::string_view reference) {
  WindowRef ref = ParseWindowReference(reference);
  switch (ref.kind) {
    case RefKind::None:
      return nullptr;
    case RefKind::ClassName:
      return FindTopLevel(std::string(ref.text).c_str(), nullptr);
    case RefKind::Handle: {
      int32_t number = TextToInt(ref.text);
      if (number == kInvalidNumber || number == 0) return nullptr;
      HWND window = HandleFromNumber(number);
      return IsWindow(window) ? window : nullptr;
    }
    case RefKind::Element:
      return in.dialogActive ? ElementWindow(in, ref.text) : nullptr;
    case RefKind::Title:
      return FindTopLevel(nullptr, std::string(ref.text).c_str());
  }
  return nullptr;
}

std::string HandleText(HWND window) {
  std::string text = "%";
  AppendInt(text, HandleNumber(window));
  return text;
}

char* SharedTextBuffer() {
  static LowBlock block(kSharedBlockSize);
  return block.get();
}

int32_t SharedTextAddress() {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(SharedTextBuffer()));
}

void WaitPumping(Interp& in, int32_t milliseconds) {
  // Between passes the thread sleeps until a message arrives, at most a slice, so the
  // wait costs no processor time and still ends on time.
  constexpr DWORD kSliceMs = 5;
  const uint32_t start = in.host->TickCount();
  for (;;) {
    in.host->ProcessMessages(in);
    const uint32_t elapsed = in.host->TickCount() - start;
    if (milliseconds <= 0 || elapsed >= static_cast<uint32_t>(milliseconds)) return;
    const DWORD rest = static_cast<DWORD>(static_cast<uint32_t>(milliseconds) - elapsed);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min(rest, kSliceMs), QS_ALLINPUT);
  }
}

void ActivateWindow(HWND window) {
  if (IsIconic(window))
    ShowWindow(window, SW_RESTORE);
  else
    SetForegroundWindow(GetAncestor(window, GA_ROOT));
}

}  // namespace cv::desktop
