#pragma once
// The memory a frame's pass is about to read, asked for all at once before it starts.
//
// A pass over scene objects (the physics step's colliders, the draw list's sprites) reads
// components and objects that lie apart in the heap, each found through the one before (a
// sprite, its object, the object's parent). After the software renderer's frame none of it is
// in the caches, so each of those reads waits for memory in turn. A warm list keeps the lines
// the pass reads, found once while the pass's own lists are made (they change only with an
// edit of the scene), and asks for them together at the start of each pass, so the waits
// overlap. Asking is only a hint: an address that is no longer used costs nothing but the ask.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ll::detail {

class WarmList {
 public:
  static constexpr std::size_t kLine = 64;
  // More than this (256 KB) would not stay in the nearer caches anyway: the rest is left to
  // the pass. Held from the start, so keeping the list never allocates.
  static constexpr std::size_t kMaxLines = 4096;

  WarmList() { lines_.reserve(kMaxLines); }
  void clear() { lines_.clear(); }
  // The lines of bytes [p, p + size).
  void add(const void* p, std::size_t size) {
    if (!p || size == 0) return;
    const auto first = reinterpret_cast<std::uintptr_t>(p) / kLine, last = (reinterpret_cast<std::uintptr_t>(p) + size - 1) / kLine;
    for (std::uintptr_t l = first; l <= last && lines_.size() < kMaxLines; ++l) lines_.push_back(l);
  }
  template <class T>
  void add(const T* p) {
    add(p, sizeof(T));
  }
  // Each line once, in address order (the order the memory serves best).
  void seal() {
    std::sort(lines_.begin(), lines_.end());
    lines_.erase(std::unique(lines_.begin(), lines_.end()), lines_.end());
  }
  void warm() const {
#if defined(__GNUC__) || defined(__clang__)
    for (std::uintptr_t l : lines_) __builtin_prefetch(reinterpret_cast<const void*>(l * kLine), 0, 3);
#endif
  }
  std::size_t size() const { return lines_.size(); }

 private:
  std::vector<std::uintptr_t> lines_;
};

// Asks for the bytes [p, p + size) now, as WarmList::warm does for its lines.
inline void warmNow(const void* p, std::size_t size) {
#if defined(__GNUC__) || defined(__clang__)
  const auto first = reinterpret_cast<std::uintptr_t>(p) / WarmList::kLine;
  const auto last = (reinterpret_cast<std::uintptr_t>(p) + size - 1) / WarmList::kLine;
  for (std::uintptr_t l = first; p && size && l <= last; ++l) __builtin_prefetch(reinterpret_cast<const void*>(l * WarmList::kLine), 0, 3);
#endif
}

}  // namespace ll::detail
