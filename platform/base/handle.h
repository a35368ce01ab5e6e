#pragma once
// Weak references to engine-owned things (scene objects and components): an index into a
// slot table plus a generation, so a reference to something destroyed reads as absent.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace ll {

class Component;

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live slot
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(Handle, Handle) = default;
};

// One table for everything handles can name. Slots are reused with a new generation.
class HandleTable {
 public:
  Handle add(void* thing);
  void remove(Handle h);
  void* get(Handle h) const {
    if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.thing : nullptr;
  }
  std::size_t liveCount() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    void* thing = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

// The one table; constant-initialised, so it is usable from any static and costs no guard.
// The browser toolchain's libc++ (before 15) has no constexpr std::vector constructor: there the
// table is made on first use instead, which is just as safe from any static.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
inline HandleTable& handleTable() {
  static HandleTable table;
  return table;
}
#else
inline constinit HandleTable g_handleTable;
inline HandleTable& handleTable() { return g_handleTable; }
#endif

// A typed weak reference. get() is nullptr once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* thing);  // defined where T is complete (needs T::handle())
  static Ref fromHandle(Handle h) {
    Ref r;
    r.h_ = h;
    return r;
  }
  T* get() const {
    void* p = handleTable().get(h_);
    // Components are stored by their Component base address.
    if constexpr (std::is_convertible_v<T*, Component*>)
      return static_cast<T*>(static_cast<Component*>(p));
    else
      return static_cast<T*>(p);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  Handle handle() const { return h_; }
  void reset() { h_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.h_ == b.h_; }

 private:
  Handle h_;
};

template <class T>
Ref<T>::Ref(T* thing) {
  if (thing) h_ = thing->handle();
}

}  // namespace ll
