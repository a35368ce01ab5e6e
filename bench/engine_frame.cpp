// One engine frame with 1,000 running tweens, 1,000 waiting routines and 2,000 objects,
// timed beside a bare loop that computes the same easing values into plain arrays, and the
// number of heap allocations made by steady-state frames.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/host/set_up.h"
#include "platform/loop/engine.h"
#include "platform/scene/script_registry.h"
#include "platform/tween/tween.h"

namespace {

using namespace ll;

// The single wait of 1e9 s outlasts the roughly 69 s of simulated time run here (4,130 frames of
// 1/60 s), so a Sleeper never resumes during the measurement. It stands for the cost of a routine
// that is merely waiting.
class Sleeper final : public Script<Sleeper> {
 public:
  static constexpr std::string_view kName = "Sleeper";
  void start() override { startRoutine(sleep()); }
  Routine sleep() {
    for (;;) co_await waitSeconds(1e9);
  }
};

// A routine that resumes every frame, and a tween chain whose completion action starts the
// next tween: the work that must not allocate once a scene has started.
class Ticker final : public Script<Ticker> {
 public:
  static constexpr std::string_view kName = "Ticker";
  int ticks = 0;
  void start() override { startRoutine(tick()); }
  Routine tick() {
    for (;;) {
      ++ticks;
      co_await nextFrame();
    }
  }
};

// Each leg's completion action calls next() again, so one tween is followed by another for as long
// as the engine runs. The target alternates with the parity of legs: the first leg goes to x = 1,
// the second to x = 0.
class Bouncer final : public Script<Bouncer> {
 public:
  static constexpr std::string_view kName = "Bouncer";
  int legs = 0;
  void start() override { next(); }
  void next() {
    ++legs;
    // The action captures a bare this, so the component has to outlive its tween. Here the objects
    // stay until the reset at the end of main.
    engine().tweens().moveToWorld(object(), {static_cast<float>(legs % 2), 0, 0}, 0.25f, Ease::EaseOutQuad,
                                  [this] { next(); });
  }
};

// The scripts take objects from the front: 0 to 999 Sleeper, 1000 to 1099 Ticker, 1100 to 1199
// Bouncer. kObjects must cover the three script counts together, and kTweens as well.
constexpr int kObjects = 2000, kTweens = 1000, kRoutines = 1000, kTickers = 100, kBouncers = 100;
constexpr double kDt = 1.0 / 60.0;

// Sorts the caller's vector in place, so the batch order is lost, and needs at least one element.
// With 41 batches, index 20 is the exact middle.
double medianMicros(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  ll::setUpEngine();
  // Without this call the counter would stay at 0 and the allocation goal would look met whatever
  // the frames did.
  ll::bench::countThisThread();
  Engine& e = engine();
  e.reset();
  std::vector<GameObject*> objs;
  objs.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) objs.push_back(&e.createObject("o"));
  for (int i = 0; i < kRoutines; ++i) objs[i]->addComponent<Sleeper>();
  for (int i = 0; i < kTickers; ++i) objs[kRoutines + i]->addComponent<Ticker>();
  for (int i = 0; i < kBouncers; ++i) objs[kRoutines + kTickers + i]->addComponent<Bouncer>();
  for (int i = 0; i < kTweens; ++i) {
    // Counts back from the last object, from 1999 down to 1000, so no Sleeper's object gets a
    // looping tween.
    GameObject& o = *objs[kObjects - 1 - i];
    o.setLocalPosition({static_cast<float>(i % 15), 0, 0});
    AxisTween t;
    t.x = 10.0f;
    t.y = 3.0f;
    // Durations run from 1.0 to 1.6 s, which spreads the turning points over different frames.
    t.time = 1.0f + static_cast<float>(i % 7) * 0.1f;
    t.ease = Ease::EaseOutExpo;
    t.loop = LoopMode::PingPong;
    e.tweens().moveTo(o, t);
  }
  // Warm up: starts, first waits, and one whole cycle of the tween chains (their room grows once).
  for (int i = 0; i < 30; ++i) e.frame(kDt);

  constexpr int kBatches = 41, kFramesPerBatch = 100;
  std::vector<double> engineTimes, bareTimes;
  // Room is reserved before the allocation count is read, so the push_back inside the measured
  // loop adds nothing to it.
  engineTimes.reserve(kBatches);
  bareTimes.reserve(kBatches);
  const long long allocBefore = ll::bench::allocations();
  for (int b = 0; b < kBatches; ++b) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerBatch; ++f) e.frame(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    engineTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kFramesPerBatch);
  }
  // Read before the bare loop's vectors are created, which would otherwise be counted too.
  const long long steadyAllocs = ll::bench::allocations() - allocBefore;

  // The same easing work on plain arrays.
  std::vector<float> from(kTweens), to(kTweens), dur(kTweens), x(kTweens), y(kTweens);
  std::vector<double> elapsed(kTweens, 0.0);
  std::vector<double> waits(kRoutines, 1e9);
  for (int i = 0; i < kTweens; ++i) {
    from[i] = static_cast<float>(i % 15);
    to[i] = 10.0f;
    dur[i] = 1.0f + static_cast<float>(i % 7) * 0.1f;
  }
  double clock = 0;
  volatile int dueCount = 0;
  for (int b = 0; b < kBatches; ++b) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerBatch; ++f) {
      clock += kDt;
      for (int i = 0; i < kTweens; ++i) {
        elapsed[i] += kDt;
        // Ping-pong by hand: an odd number of whole cycles means the way back. With a duration of
        // 1 s, 1.25 s elapsed gives whole = 1 and p = 0.25, turned into 0.75.
        const double cycles = elapsed[i] / dur[i];
        const double whole = std::floor(cycles);
        float p = static_cast<float>(cycles - whole);
        if (static_cast<long long>(whole) & 1) p = 1 - p;
        const float k = ease(Ease::EaseOutExpo, p);
        x[i] = from[i] + (to[i] - from[i]) * k;
        y[i] = 3.0f * k;
      }
      int due = 0;
      // No wait is ever due, so this is purely the cost of comparing; storing the sum in a
      // volatile keeps the compiler from dropping the loop.
      for (double w : waits) due += clock >= w;
      dueCount = dueCount + due;
    }
    const auto t1 = std::chrono::steady_clock::now();
    bareTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kFramesPerBatch);
  }

  const double eng = medianMicros(engineTimes), bare = medianMicros(bareTimes);
  std::printf("engine frame (2000 objects, 1000 tweens, 1000 waiting routines): %.1f us median (goal < 200 us)\n", eng);
  std::printf("bare loop, same easing into plain arrays:                      %.1f us median\n", bare);
  std::printf("engine / bare ratio: %.2fx (aim <= 3x)\n", bare > 0 ? eng / bare : 0.0);
  std::printf("heap allocations in %d steady-state frames (with %d routines resuming each frame and %d tweens "
              "completing with an action every 0.25 s): %lld (goal 0): %s\n",
              kBatches * kFramesPerBatch, kTickers, kBouncers, steadyAllocs, steadyAllocs == 0 ? "met" : "NOT MET");
  // Printing results makes them observable, so their computation can't be optimised away. Both
  // positions belong to tween 7, but the engine ran 30 warm-up frames more, so they need not
  // agree.
  std::printf("(checksums: %.3f %.3f %d)\n", static_cast<double>(x[7]), static_cast<double>(objs[kObjects - 8]->position().x), dueCount);
  e.reset();
  return 0;
}
