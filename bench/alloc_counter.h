#pragma once
// Counts the heap allocations a benchmark's main thread makes: every form of operator new
// (plain, array, aligned, nothrow) and the C allocator itself (malloc, calloc, realloc and the
// aligned forms), so allocations made inside SDL or the C library count too. Threads other than
// the one that called countThisThread() (decoders, the sound device) are not counted.
//
// Include it in exactly one source file of a benchmark program: it replaces the program's
// allocator entry points, which the dynamic linker then uses for the shared libraries as well.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the counting operator new uses malloc

#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace ll::bench {

inline std::atomic<long long> g_allocations{0};
inline thread_local bool t_counted = false;

// From now on this thread's allocations are counted.
inline void countThisThread() { t_counted = true; }
inline long long allocations() { return g_allocations.load(std::memory_order_relaxed); }

inline void counted() {
  if (t_counted) g_allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace ll::bench

extern "C" {
void* malloc(std::size_t n) noexcept {
  ll::bench::counted();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
  ll::bench::counted();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
  ll::bench::counted();
  return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(std::size_t align, std::size_t n) noexcept {
  ll::bench::counted();
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) noexcept {
  ll::bench::counted();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
  ll::bench::counted();
  void* p = __libc_memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace ll::bench::detail {
inline void* allocate(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
inline void* allocateAligned(std::size_t n, std::align_val_t a) {
  const std::size_t align = static_cast<std::size_t>(a);
  if (void* p = memalign(align < sizeof(void*) ? sizeof(void*) : align, n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace ll::bench::detail

void* operator new(std::size_t n) { return ll::bench::detail::allocate(n); }
void* operator new[](std::size_t n) { return ll::bench::detail::allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new(std::size_t n, std::align_val_t a) { return ll::bench::detail::allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return ll::bench::detail::allocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
