// Block storage of string lists.
#include "commands/StringList.h"

#include <algorithm>
#include <iterator>

namespace cv {

// upper_bound finds the first block starting after i, and the block before it holds i. With starts
// 0, 512 and 1024 and i equal to 600, b is 1 and offset is 88; i must be below size().
size_t StringList::Locate(size_t i, size_t& offset) const {
  // The last block whose start is at most i.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
  size_t b = static_cast<size_t>(it - starts_.begin()) - 1;
  offset = i - starts_[b];
  return b;
}

void StringList::Set(size_t i, std::string_view text) {
  size_t offset = 0;
  size_t b = Locate(i, offset);
  blocks_[b][offset].assign(text);
}

void StringList::Insert(size_t i, std::string_view text) {
  if (blocks_.empty()) {
    blocks_.emplace_back();
    blocks_.back().reserve(16);
    blocks_.back().emplace_back(text);
    starts_.push_back(0);
    size_ = 1;
    return;
  }
  size_t b, offset;
  // Locate needs i < size(), so an append goes to the end of the last block.
  if (i == size_) {
    b = blocks_.size() - 1;
    offset = blocks_[b].size();
  } else {
    b = Locate(i, offset);
  }
  std::vector<std::string>& block = blocks_[b];
  block.emplace(block.begin() + static_cast<std::ptrdiff_t>(offset), text);
  // Every later block now starts one index further on.
  for (size_t k = b + 1; k < starts_.size(); ++k) ++starts_[k];
  ++size_;
  // A block of 1025 items keeps its first 512 and moves 513 to a new block after it, which starts
  // 512 items further on.
  if (block.size() > kMaxBlock) {
    const size_t half = block.size() / 2;
    std::vector<std::string> tail;
    tail.insert(tail.end(),
                std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(half)),
                std::make_move_iterator(block.end()));
    block.resize(half);
    const size_t tailStart = starts_[b] + half;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(b + 1), tailStart);
  }
}

void StringList::Erase(size_t i) {
  size_t offset = 0;
  size_t b = Locate(i, offset);
  std::vector<std::string>& block = blocks_[b];
  block.erase(block.begin() + static_cast<std::ptrdiff_t>(offset));
  for (size_t k = b + 1; k < starts_.size(); ++k) --starts_[k];
  --size_;
  // An emptied block is removed, keeping the rule that no block is empty, which LowerBound's use
  // of back() relies on.
  if (block.empty()) {
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(b));
  }
}

void StringList::Clear() {
  blocks_.clear();
  starts_.clear();
  size_ = 0;
}

void StringList::Assign(std::vector<std::string>&& items) {
  Clear();
  // Blocks are filled half full, at 512 items, leaving room for insertions before a split. For
  // example, 1300 items give blocks of 512, 512 and 276, starting at 0, 512 and 1024.
  constexpr size_t kFill = kMaxBlock / 2;
  blocks_.reserve((items.size() + kFill - 1) / kFill);
  starts_.reserve(blocks_.capacity());
  for (size_t from = 0; from < items.size(); from += kFill) {
    size_t to = std::min(items.size(), from + kFill);
    std::vector<std::string> block;
    block.reserve(to - from);
    block.insert(block.end(),
                 std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(from)),
                 std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(to)));
    blocks_.push_back(std::move(block));
    starts_.push_back(from);
  }
  size_ = items.size();
  // The moved-from strings are dropped, so the caller's vector ends empty.
  items.clear();
}

}  // namespace cv
