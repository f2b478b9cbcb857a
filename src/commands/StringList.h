// The storage of a string list: texts in blocks of at most kMaxBlock items, with the
// index of each block's first item, so that an insertion or removal moves at most one
// block's items and the start indexes behind it (O(sqrt n)-like for the sizes scripts
// use), and finding item i is a binary search over the blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

class StringList {
 public:
  static constexpr size_t kMaxBlock = 1024;  // a fuller block is split into two halves

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  const std::string& operator[](size_t i) const {
    size_t offset = 0;
    size_t b = Locate(i, offset);
    return blocks_[b][offset];
  }
  void Set(size_t i, std::string_view text);

  // 0 <= i <= size().
  void Insert(size_t i, std::string_view text);
  void PushBack(std::string_view text) { Insert(size_, text); }
  // 0 <= i < size().
  void Erase(size_t i);
  void Clear();
  // Replaces every item, taking the texts over.
  void Assign(std::vector<std::string>&& items);

  // The first index whose item does not compare below text (cmp(a, b) < 0: a before b),
  // and whether that item compares equal.  The items must be in cmp's order.
  template <class Compare>
  size_t LowerBound(std::string_view text, Compare cmp, bool& equal) const {
    equal = false;
    // The first block whose last item does not compare below text.
    size_t lo = 0, hi = blocks_.size();
    while (lo < hi) {
      size_t mid = lo + (hi - lo) / 2;
      if (cmp(std::string_view(blocks_[mid].back()), text) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == blocks_.size()) return size_;
    const std::vector<std::string>& block = blocks_[lo];
    size_t l = 0, h = block.size();
    while (l < h) {
      size_t m = l + (h - l) / 2;
      if (cmp(std::string_view(block[m]), text) < 0)
        l = m + 1;
      else
        h = m;
    }
    equal = cmp(std::string_view(block[l]), text) == 0;
    return starts_[lo] + l;
  }

  // Calls f(const std::string&) for every item in order.
  template <class F>
  void ForEach(F f) const {
    for (const auto& block : blocks_) {
      for (const std::string& s : block) f(s);
    }
  }

 private:
  // The block holding item i and the item's offset in it (i < size()).
  size_t Locate(size_t i, size_t& offset) const;

  std::vector<std::vector<std::string>> blocks_;  // never an empty block
  std::vector<size_t> starts_;                    // index of each block's first item
  size_t size_ = 0;
};

}  // namespace cv
