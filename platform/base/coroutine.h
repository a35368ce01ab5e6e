#pragma once
// The C++20 coroutine names in std, on every toolchain the game builds with. The browser
// toolchain's libc++ (emscripten 3.1.6) ships them only in <experimental/coroutine>, under
// std::experimental, which is also where its compiler looks them up; elsewhere <coroutine>.

#if defined(__EMSCRIPTEN__) && !__has_include(<coroutine>)
#include <experimental/coroutine>

// Its compiler warns at every co_await and co_return that it will look in std from LLVM 15 on;
// that is what the names below are for, so the warning says nothing here. Left on (no pop) for
// the rest of the file that includes this one, where the coroutines are.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#else
#include <coroutine>
#endif
