// The string list of a numbered slot, with its ItemPointer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/StringList.h"
#include "interp/ListTarget.h"

namespace cv {

class Host;

// The pointer is not held inside the items. SetPointer stores any value and Advance can move past
// the last item, so callers check PointerValid before Item, Replace or Delete.
class SlotList final : public ListTarget {
 public:
  // A sorted list orders its items with host.CompareText.
  SlotList(Host& host, bool sorted) : host_(&host), sorted_(sorted) {}

  bool IsSlot() const override { return true; }
  bool Sorted() const override { return sorted_; }
  int32_t Count() const override { return static_cast<int32_t>(items_.size()); }
  int32_t Pointer() const override { return pointer_; }
  void SetPointer(int32_t pointer) override { pointer_ = pointer; }
  // The scratch string is unused here. The view points into the stored item and is valid only
  // until the list changes.
  std::string_view Item(int32_t index, std::string&) const override {
    return items_[static_cast<size_t>(index)];
  }
  void Advance() override;
  void Add(std::string_view text) override;
  bool Insert(std::string_view text) override;
  bool Replace(std::string_view text) override;
  void Delete() override;
  void Clear() override;
  void ReplaceAll(std::vector<std::string>&& items) override;

  const StringList& Items() const { return items_; }

 private:
  // This is used only for the sorted order, and the host must outlive the list.
  Host* host_;
  bool sorted_;
  int32_t pointer_ = 0;
  StringList items_;
};

}  // namespace cv
