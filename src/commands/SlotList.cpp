// Slot lists: the pointer rules of a numbered slot and the sorted order.
#include "commands/SlotList.h"

#include <algorithm>
#include <limits>

#include "interp/Host.h"

namespace cv {

void SlotList::Advance() {
  if (pointer_ < std::numeric_limits<int32_t>::max()) ++pointer_;
}

void SlotList::Add(std::string_view text) {
  if (!sorted_) {
    items_.PushBack(text);
    return;
  }
  Host* host = host_;
  bool equal = false;
  size_t at = items_.LowerBound(
      text, [host](std::string_view a, std::string_view b) { return host->CompareText(a, b); },
      equal);
  if (!equal) items_.Insert(at, text);
}

bool SlotList::Insert(std::string_view text) {
  if (sorted_ || pointer_ < 0 || pointer_ > Count()) return false;
  items_.Insert(static_cast<size_t>(pointer_), text);
  return true;
}

bool SlotList::Replace(std::string_view text) {
  if (sorted_) return false;
  items_.Set(static_cast<size_t>(pointer_), text);
  return true;
}

void SlotList::Delete() {
  items_.Erase(static_cast<size_t>(pointer_));
  // The pointer now designates the following item; after the last one it moves to the
  // new last item; an emptied list keeps the pointer's value.
  const int32_t count = Count();
  if (count > 0 && pointer_ >= count) pointer_ = count - 1;
}

void SlotList::Clear() {
  items_.Clear();
  pointer_ = 0;
}

void SlotList::ReplaceAll(std::vector<std::string>&& items) {
  if (sorted_) {
    Host* host = host_;
    // A stable order keeps the first of equal texts, as adding them one by one would.
    std::stable_sort(
        items.begin(), items.end(),
        [host](const std::string& a, const std::string& b) { return host->CompareText(a, b) < 0; });
    auto last =
        std::unique(items.begin(), items.end(), [host](const std::string& a, const std::string& b) {
          return host->CompareText(a, b) == 0;
        });
    items.erase(last, items.end());
  }
  items_.Assign(std::move(items));
}

}  // namespace cv
