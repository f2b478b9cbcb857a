// CompletionTable: the requests a wait is kept open for, each marked done by its own
// completion, however late other completions arrive.
//
// A request sent with a completion callback (SendMessageCallback) may outlive its wait:
// the wait also ends when the target window goes away, and the callback can still come
// afterwards.  Each request therefore gets an id that no other request of the run has
// (the counter would have to wrap around the whole pointer range to repeat one), and a
// completion marks a request only while that id is still awaited; a late one finds
// nothing and is dropped.  Kept free of Win32 so that it is tested natively.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace cv::desktop {

class CompletionTable {
 public:
  // A new request, awaited until Forget.
  uintptr_t Begin() {
    const uintptr_t id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 is never an id
    awaited_.push_back({id, false});
    return id;
  }

  // The completion of the request with this id: marks it done while it is awaited.
  void Complete(uintptr_t id) {
    if (Entry* e = Find(id)) e->done = true;
  }

  bool Done(uintptr_t id) const {
    for (const Entry& e : awaited_)
      if (e.id == id) return e.done;
    return false;
  }

  // The wait for this request has ended, completed or not.
  void Forget(uintptr_t id) {
    awaited_.erase(std::remove_if(awaited_.begin(), awaited_.end(),
                                  [id](const Entry& e) { return e.id == id; }),
                   awaited_.end());
  }

  // How many requests are awaited (waits may nest).
  size_t Awaited() const { return awaited_.size(); }

 private:
  struct Entry {
    uintptr_t id;
    bool done;
  };
  Entry* Find(uintptr_t id) {
    for (Entry& e : awaited_)
      if (e.id == id) return &e;
    return nullptr;
  }

  std::vector<Entry> awaited_;
  uintptr_t nextId_ = 1;
};

}  // namespace cv::desktop
