#pragma once
// The list of components that advance every frame (animation players, particle emitters):
// a component joins while it is active and enabled and leaves when it is not. Leaving during
// a pass only blanks its slot, so the pass can go on; the blanks are swept afterwards.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ll::detail {

template <class T>
class LiveSet {
 public:
  LiveSet() { items_.reserve(256); }

  // T keeps its slot in a member `liveSlot_` that this class may write (a friend).
  void add(T& item) {
    item.liveSlot_ = items_.size();
    items_.push_back(&item);
    ++changes_;
  }

  void remove(T& item) {
    const std::size_t slot = item.liveSlot_;
    if (slot >= items_.size() || items_[slot] != &item) return;
    ++changes_;
    if (passes_ > 0) {
      items_[slot] = nullptr;
      dirty_ = true;
      return;
    }
    items_[slot] = items_.back();
    if (items_[slot]) items_[slot]->liveSlot_ = slot;
    items_.pop_back();
  }

  // Calls fn(item) for every member present at the start of the pass; members that join
  // during the pass wait for the next one, members that leave are skipped.
  template <class Fn>
  void forEach(Fn&& fn) {
    ++passes_;
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (T* item = items_[i]) fn(*item);
    --passes_;
    if (passes_ == 0 && dirty_) sweep();
  }

  bool contains(const T& item) const {
    return item.liveSlot_ < items_.size() && items_[item.liveSlot_] == &item;
  }

  // Moves with every member that joins or leaves (and so with every change of the pass order):
  // what a user keeps of the members is good while it stays the same.
  std::uint64_t changes() const { return changes_; }

  std::size_t size() const {
    std::size_t n = 0;
    for (T* t : items_) n += t != nullptr;
    return n;
  }

 private:
  // Closes the gaps and tells each member its new slot.
  void sweep() {
    dirty_ = false;
    std::size_t w = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (T* t = items_[i]) {
        items_[w] = t;
        t->liveSlot_ = w++;
      }
    items_.resize(w);
  }

  std::vector<T*> items_;
  std::uint64_t changes_ = 0;
  int passes_ = 0;  // passes under way (a pass may start another)
  bool dirty_ = false;
};

}  // namespace ll::detail
