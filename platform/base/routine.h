#pragma once
// Timed routines as C++20 coroutines. A routine runs at once up to its first wait; each wait
// stores an absolute target on its clock (game time, real time or frame count) and the
// scheduler resumes it in the first frame that reaches the target.

#include "platform/base/coroutine.h"
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/base/handle.h"

namespace ll {

enum class WaitClock : std::uint8_t { None, GameTime, RealTime, Frame };

class Routine {
 public:
  struct promise_type {
    WaitClock clock = WaitClock::None;
    double target = 0;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  bool done() const { return !h_ || h_.done(); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// The clocks the waits read. Set by the engine each frame.
struct RoutineClocks {
  double gameTime = 0;
  double realTime = 0;
  std::uint64_t frame = 0;
};
const RoutineClocks& routineClocks();

struct WaitAwaiter {
  WaitClock clock;
  double amount;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.clock = clock;
    const RoutineClocks& c = routineClocks();
    switch (clock) {
      case WaitClock::GameTime: p.target = c.gameTime + amount; break;
      case WaitClock::RealTime: p.target = c.realTime + amount; break;
      default: p.target = static_cast<double>(c.frame + 1); break;
    }
  }
  void await_resume() const noexcept {}
};

// co_await waitSeconds(1.5): seconds of game time (stops while the time scale is 0).
inline WaitAwaiter waitSeconds(double s) { return {WaitClock::GameTime, s}; }
// co_await waitRealSeconds(0.8): seconds of real time, unaffected by the time scale.
inline WaitAwaiter waitRealSeconds(double s) { return {WaitClock::RealTime, s}; }
// co_await nextFrame(): resume in the next frame.
inline WaitAwaiter nextFrame() { return {WaitClock::Frame, 0}; }

class Behaviour;

// Runs the waiting routines. Owned by the engine.
class RoutineScheduler {
 public:
  RoutineScheduler() { entries_.reserve(256); }
  ~RoutineScheduler() { clear(); }
  void add(Routine routine, Handle owner);
  // Ends every routine owned by this behaviour (object deactivated or destroyed).
  void stopOwnedBy(Handle owner);
  // Resumes every routine whose wait is over; ends those whose owner is gone.
  void resumeDue(const RoutineClocks& clocks, bool (*ownerActive)(Handle));
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Routine::Handle h;
    Handle owner;
    bool dead = false;
  };
  std::vector<Entry> entries_;
  bool resuming_ = false;
};

void setRoutineClocks(const RoutineClocks& c);

}  // namespace ll
