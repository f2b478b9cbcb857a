// A list as the LIST command and the list functions see it: a numbered slot's string
// list, or (in the Windows layer) a list box or combo box element of the dialog.
//
// The operations are those every kind of list offers; each kind keeps its own pointer
// rules (a slot's ItemPointer counts on past the end, an element's selection does not).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

struct Interp;

class ListTarget {
 public:
  virtual ~ListTarget() = default;

  // True for a numbered slot's list (CREATE and CLOSE act only on those).
  virtual bool IsSlot() const = 0;
  virtual bool Sorted() const = 0;

  virtual int32_t Count() const = 0;
  // A slot's ItemPointer, or an element's selected index (-1: no selection).
  virtual int32_t Pointer() const = 0;
  virtual void SetPointer(int32_t pointer) = 0;
  bool PointerValid() const {
    int32_t p = Pointer();
    return p >= 0 && p < Count();
  }

  // The item at 0 <= index < Count().  The view stays valid until the list changes or
  // scratch is used again; a list that keeps its own texts returns a view into them.
  virtual std::string_view Item(int32_t index, std::string& scratch) const = 0;

  // A slot: pointer + 1 without limit.  An element: the next item, or no selection
  // after the last one.
  virtual void Advance() = 0;

  // Appends (a sorted list: puts in order, and drops a text equal to an item).
  virtual void Add(std::string_view text) = 0;
  // The following return false when the list refuses the change (the run then ends
  // with the unexpected-error report): a sorted slot list takes no insertion and no
  // replacement, and a slot inserts only at 0 <= pointer <= count.
  virtual bool Insert(std::string_view text) = 0;   // at the pointer
  virtual bool Replace(std::string_view text) = 0;  // the item at the pointer
  // Removes the item at the (valid) pointer and moves the pointer as each kind does.
  virtual void Delete() = 0;
  // Removes every item (a slot's pointer becomes 0).
  virtual void Clear() = 0;

  // Replaces every item by the given texts in their order (a sorted list sorts them and
  // drops equal ones).  The pointer is not changed.  The default clears and adds.
  virtual void ReplaceAll(std::vector<std::string>&& items) {
    Clear();
    for (const std::string& s : items) Add(s);
  }
};

// The LIST operations that need the desktop.  The Windows layer installs a handler per
// operation into Interp::listOperations; without one the run ends through Unavailable.
enum class ListOp : uint8_t { FileList, DropFiles, RegKeys, RegVals, Copy, Paste, WinList, kCount };
inline constexpr int kListOpCount = static_cast<int>(ListOp::kCount);

// Called after the list reference and the operation word have been read; reads the
// operation's own parameters with NextParam and friends.
using ListOperationHandler = void (*)(Interp&, ListTarget&);

}  // namespace cv
