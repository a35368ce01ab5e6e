// The spin effect: even turns on game time, the wrap past 360, what switching off and on does,
// and durations that cannot spin.
#include <cmath>
#include <vector>

#include "game/flow/selection/rotate360.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::Rotate360;

class Spin : public EngineFixture {
 protected:
  // An object that starts spinning at angle z with the given duration.
  GameObject& spinner(float duration, float z = 0) {
    GameObject& o = make("Sun");
    o.setActive(false);
    o.setLocalRotation({0, 0, z});
    o.addComponent<Rotate360>().duration = duration;
    host.frame();  // a frame has run, so the first step sees a whole frame's time
    o.setActive(true);
    return o;
  }
  // The step of the angle over each of n frames, taken the shorter way round.
  std::vector<float> steps(GameObject& o, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      const float before = o.rotation().z;
      host.frame();
      out.push_back(shortestDelta(before, o.rotation().z));
    }
    return out;
  }
};

TEST_F(Spin, TurnsThreeDegreesAFrameAtTwoSecondsATurnAcrossManyTurns) {
  GameObject& sun = spinner(2);
  EXPECT_NEAR(sun.rotation().z, 3, 1e-3) << "the first step runs at once";
  for (float s : steps(sun, 400)) ASSERT_NEAR(s, 3, 1e-3);
  // 401 steps of 3 degrees: 1203 = 3 x 360 + 123.
  EXPECT_NEAR(sun.rotation().z, 123, 0.05);
}

TEST_F(Spin, AnAngleOf350PassesZeroAndEndsTheTurnBackAt350) {
  GameObject& sun = spinner(2, 350);
  host.frames(3);
  EXPECT_NEAR(sun.rotation().z, 2, 0.01) << "350 + 4 x 3, past 0";
  EXPECT_GE(sun.rotation().z, 0);
  host.frames(115);  // 119 steps: one short of the turn
  EXPECT_NEAR(sun.rotation().z, 347, 0.01);
  host.frame();
  EXPECT_NEAR(sun.rotation().z, 350, 0.01);
}

TEST_F(Spin, StopsWithTheObjectAndGameTimeAndNeverDoublesWhenSwitchedOffAndOn) {
  GameObject& sun = spinner(2);
  host.frames(9);  // 30 degrees
  sun.setActive(false);
  host.frames(10);
  EXPECT_NEAR(sun.rotation().z, 30, 0.01) << "an inactive object keeps still";
  sun.setActive(true);  // a fresh turn from where it stopped
  EXPECT_NEAR(sun.rotation().z, 33, 0.01);

  Rotate360& spin = *sun.get<Rotate360>();
  spin.setEnabled(false);
  host.frame();
  EXPECT_NEAR(sun.rotation().z, 36, 0.01) << "a switched-off script's turn runs on";
  spin.setEnabled(true);
  for (float s : steps(sun, 150)) ASSERT_NEAR(s, 3, 1e-3) << "one turn at a time";

  world::time().setTimeScale(0);
  const float held = sun.rotation().z;
  host.frames(5);
  EXPECT_FLOAT_EQ(sun.rotation().z, held);
}

TEST_F(Spin, ADurationOfZeroOrLessDoesNotSpinAndWarnsOnce) {
  for (float d : {0.0f, -1.0f, NAN}) {
    SCOPED_TRACE(d);
    log::clear();
    GameObject& o = spinner(d, 40);
    host.frames(5);
    EXPECT_FLOAT_EQ(o.rotation().z, 40);
    EXPECT_EQ(log::engineMessages().size(), 1u);
    world::destroy(o);
    host.frame();
  }
}

}  // namespace
}  // namespace ll::test
