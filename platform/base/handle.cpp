/*
 * Hands out table slots, reusing the most recently freed before growing, and retires handles by
 * changing their slot's generation.
 */
#include "platform/base/handle.h"

#include <cassert>

namespace ll {

Handle HandleTable::add(void* thing) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].thing = thing;
  return {index, slots_[index].generation};
}

void HandleTable::remove(Handle h) {
  if (h.generation == 0 || h.index >= slots_.size()) return;
  Slot& s = slots_[h.index];
  if (s.generation != h.generation) return;
  s.thing = nullptr;
  // Copies of h stop matching now, before the slot is reused; 0xFFFFFFFF wraps to 1.
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
}

}  // namespace ll
