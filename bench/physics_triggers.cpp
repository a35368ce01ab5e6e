// The physics step with many static triggers, as a long ride's scenery grows: N trigger boxes
// that never move and one kinematic train of three boxes driving through them. Two layouts:
// "packed", the triggers stacked on 120 spots 2 m apart (those on a spot overlap each other),
// and "spread", each on a spot of its own, 2 m apart. Printed: the main thread's CPU per engine frame (60 Hz,
// the 50 Hz physics steps inside it), per 1,000 triggers, for 1,000 and 10,000 of them. A step
// that grows linearly with the triggers costs the same per 1,000 at both sizes.
//   bench_physics_triggers [FRAMES]   (default 120 frames per case)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/set_up.h"
#include "platform/loop/engine.h"
#include "platform/loop/run_state.h"
#include "platform/physics/box2d_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"

namespace {

using namespace ll;

constexpr double kDt = 1.0 / 60.0;
constexpr int kSpots = 120;
constexpr float kSpacing = 2.0f;  // m between spots along the line

double threadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Case {
  const char* layout;
  int triggers;
  double usPerFrame = 0;
  std::size_t contacts = 0;  // ongoing at the end
};

void run(Case& c, int frames) {
  Engine& e = engine();
  e.reset();
  resetRunState();
  const bool packed = std::string(c.layout) == "packed";
  const int spots = packed ? kSpots : c.triggers;
  const float span = kSpots * kSpacing;  // the train drives this far in both layouts
  for (int i = 0; i < c.triggers; ++i) {
    GameObject& o = e.createObject("Trigger");
    o.setLocalPosition({static_cast<float>(i % spots) * kSpacing, 0, 0});
    BoxCollider& box = o.addComponent<BoxCollider>();
    box.size = {1.5f, 1.5f};
    box.isTrigger = true;
  }
  GameObject& train = e.createObject("Train");
  RigidBody& rb = train.addComponent<RigidBody>();
  rb.bodyType = BodyType::Kinematic;
  rb.setVelocity({span / (frames * static_cast<float>(kDt)), 0});
  for (int k = 0; k < 3; ++k) {
    GameObject& car = train.createChild("Car");
    car.setLocalPosition({-1.2f * static_cast<float>(k), 0, 0});
    car.addComponent<BoxCollider>().size = {1.0f, 0.8f};
  }
  e.frame(kDt);  // the world is built in the first step
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    const double t0 = threadMicros();
    e.frame(kDt);
    times.push_back(threadMicros() - t0);
  }
  std::sort(times.begin(), times.end());
  c.usPerFrame = times[times.size() / 2];
  c.contacts = physicsWorld().contactCount();
  e.reset();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
  setUpEngine();
  installPhysics();
  std::vector<Case> cases = {{"packed", 1000}, {"packed", 10000}, {"spread", 1000}, {"spread", 10000}};
  for (Case& c : cases) {
    run(c, frames);
    std::printf("%-6s %6d triggers: %9.1f us a frame (median of %d), %7.1f us per 1,000 triggers\n", c.layout,
                c.triggers, c.usPerFrame, frames, c.usPerFrame / (c.triggers / 1000.0));
  }
  for (int i = 0; i < 4; i += 2) {
    const double growth = cases[i + 1].usPerFrame / cases[i].usPerFrame;
    std::printf("%s: 10 x the triggers costs %.1f x the time (linear: about 10)\n", cases[i].layout, growth);
  }
  return 0;
}
