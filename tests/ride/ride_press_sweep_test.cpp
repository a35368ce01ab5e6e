// The shipped ride with a lane button pressed at every frame of the time a change is open, both
// buttons, through both halves of a segment: in every frame after the press the train is on a
// lane (the common corridor, a side lane or the straight lane where the lanes run apart), or
// stopped at an obstacle with the pop-up up. A press can never leave it between two lanes.
//
// CI rides every frame of the first half and every fourth frame of the second (the same layout,
// but twice as far to ride to); under AddressSanitizer, which looks for memory faults on the
// same paths and runs many times slower, every third and every eighth. LL_RIDE_SWEEP_FULL=1
// rides every frame of both:
//   LL_RIDE_SWEEP_FULL=1 ./build/tests/test_ride --gtest_filter='RidePressSweep.*'
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/ride/trigger_script.h"
#include "platform/audio/sound_bank.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

constexpr float kHalf = 30.4f;
constexpr float kLanesApart = 11.6f;  // from here to 22 the three lanes run apart
constexpr float kLanesEnd = 22.0f;
constexpr float kCorridorEnd = 4.0f;  // 0 ... 4: the common corridor
constexpr float kLane = 3.2f;
constexpr float kOnLane = 0.2f;       // how far from a lane's centre still counts as on it

class RidePressSweep : public EngineFixture {
 protected:
  RidePressSweep() {
    catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
    if (!soundBank().find("whistle")) soundBank().loadFolder(std::string(LL_SOURCE_DIR) + "/assets/sounds");
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
  }
  void fresh() {
    world::loadScene("MiniFinalScene");
    host.frame();
  }
  GameObject& train() { return *world::find("Train"); }
  bool popUp() { return world::find("UI/StopPopUp")->activeInHierarchy(); }
  bool changeOpen() {
    auto* j = game::triggerScript::instance.get();
    return j && j->right;
  }
  // What is wrong with where the train is now, empty when it is on a lane (or stopped).
  std::string offTheRails() {
    if (popUp()) return "";
    const Vec3 p = train().position();
    const float h = std::fmod(p.y + 2 * kHalf, kHalf);  // height in its half
    auto near = [&](float x) { return std::fabs(p.x - x) <= kOnLane; };
    if (h > 0.5f && h < kCorridorEnd && !near(0)) return "out of the common corridor";
    if (h > kLanesApart + 0.5f && h < kLanesEnd && !near(0) && !near(kLane) && !near(-kLane)) return "between lanes";
    if (std::fabs(p.x) > 4.0f) return "outside the track";
    return "";
  }
  // Fails (once) on the first frame the train is off the rails; false then.
  bool check(const char* button, int at) {
    const std::string wrong = offTheRails();
    if (wrong.empty()) return true;
    ADD_FAILURE() << button << " pressed in frame " << at << " (" << at / 60.0 << " s): " << wrong << " at ("
                  << train().position().x << ", " << train().position().y << ")";
    return false;
  }
  // A fresh ride; with `roundTheCow`, Right is taken at the first junction, so the ride reaches
  // the second half. Returns the frames ridden.
  int start(bool roundTheCow) {
    fresh();
    int f = 1;
    if (roundTheCow) {
      while (!changeOpen()) host.frame(), ++f;
      host.tap(*world::find("UI/RightButton"));
      f += 2;
    }
    return f;
  }
  // Rides on until the train is `until` up the track or stopped, checking every frame.
  bool rideOn(const char* button, int at, float until) {
    for (int k = 0; k < 60 * 60 && train().position().y < until && !popUp(); ++k) {
      host.frame();
      if (!check(button, at)) return false;
    }
    return true;
  }

  // Sweeps the half that starts at `half`: the frames of the ride before its change opens, while
  // it is open (one ride for each press moment, every `step`th frame) and after it ends unused,
  // up to the obstacle's stop. Presses outside the open change do nothing, so one ride with a
  // tap in every other frame (and one more, a frame later) covers each of those stretches.
  // The fixed steps do not start afresh with each ride, so a moment can fall a frame earlier or
  // later from one ride to the next: the stretches overlap by a few frames.
  static constexpr int kMargin = 4;
  void sweep(float half, int step) {
    const bool roundTheCow = half > 0;
    // Where the change opens and ends in this half, in frames of the ride.
    int f = start(roundTheCow), opens = -1, ends = -1;
    for (; f < 60 * 80 && ends < 0; ++f) {
      host.frame();
      const bool here = train().position().y > half - 3;
      if (here && opens < 0 && changeOpen()) opens = f;
      if (opens >= 0 && !changeOpen()) ends = f;
    }
    ASSERT_GT(opens, 0);
    ASSERT_GT(ends, opens + 200) << "seconds to press in";
    const float until = half + kHalf + kCorridorEnd;
    for (const char* button : {"UI/RightButton", "UI/LeftButton"}) {
      for (int parity = 0; parity < 2; ++parity) {
        // Before the change opens: from the half before's lanes on (the first half: the start).
        int g = start(roundTheCow);
        const int from = roundTheCow ? g + 2 : 1;
        for (; g < from + parity; ++g) host.frame();
        for (; g + 2 <= opens - kMargin; g += 2) {
          host.tap(*world::find(button));
          if (!check(button, g)) return;
        }
        // After it ended unused: every other frame up to the stop.
        for (; g < ends + kMargin + parity; ++g) host.frame();
        for (; !popUp() && train().position().y < until; g += 2) {
          host.tap(*world::find(button));
          if (!check(button, g)) return;
        }
        EXPECT_TRUE(popUp()) << button << ": the train going straight on stops at the obstacle";
      }
      for (int at = opens - kMargin, n = 0; at <= ends + kMargin; at += step, ++n) {
        int g = start(roundTheCow);
        for (; g < at; ++g) host.frame();
        host.tap(*world::find(button));
        // Every tenth ride on through the merge; the others to where the lanes end.
        if (!rideOn(button, at, n % 10 ? half + kLanesEnd + 0.5f : until)) return;
      }
    }
  }
  AssetCatalog catalog;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kFirstHalfStep = 3, kSecondHalfStep = 8;
#else
constexpr int kFirstHalfStep = 1, kSecondHalfStep = 4;
#endif
bool fullSweep() { return std::getenv("LL_RIDE_SWEEP_FULL") != nullptr; }

TEST_F(RidePressSweep, EveryPressMomentOfTheFirstHalfKeepsTheTrainOnALane) {
  sweep(0, fullSweep() ? 1 : kFirstHalfStep);
}

TEST_F(RidePressSweep, EveryPressMomentOfTheSecondHalfKeepsTheTrainOnALane) {
  sweep(kHalf, fullSweep() ? 1 : kSecondHalfStep);
}

}  // namespace
}  // namespace ll::test
