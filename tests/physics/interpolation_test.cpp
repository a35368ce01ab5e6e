// Drawing between fixed steps: a body moving at a steady speed is drawn moving by the same
// amount every frame at 60 Hz and at 120 Hz although it moves only in 50 Hz steps; children
// are drawn with it; an object moved outside the steps is drawn where it is.
#include <algorithm>
#include <cmath>
#include <vector>

#include "physics_fixture.h"
#include "platform/physics/interpolate.h"

namespace ll::test {
namespace {

class Interpolation : public PhysicsFixture {
 protected:
  GameObject& mover(float speed) {
    GameObject& o = body("Mover", {0, 0, 0}, BodyType::Kinematic, 0);
    box(o);
    rb(o).setVelocity({0, speed});
    o.addComponent<Interpolate>();
    return o;
  }
};

TEST_F(Interpolation, SteadyMotionIsDrawnInEqualStepsAtAnyFrameRate) {
  for (double hz : {60.0, 120.0, 144.0}) {
    SCOPED_TRACE(hz);
    host.restart();
    installPhysics();
    GameObject& o = mover(3.0f);
    GameObject& child = make("Picture", &o, {0, 1, 0});
    const double dt = 1.0 / hz;
    for (int i = 0; i < 10; ++i) host.frame(dt);  // under way
    std::vector<float> drawn, real;
    for (int i = 0; i < 60; ++i) {
      host.frame(dt);
      drawn.push_back(o.get<Interpolate>()->drawnPosition().y);
      real.push_back(o.position().y);
      EXPECT_NEAR(drawOffset(child).y, drawn.back() - real.back(), 1e-5f) << "children are drawn with it";
      EXPECT_LE(drawn.back(), real.back() + 1e-5f);
      EXPECT_GE(drawn.back(), real.back() - 3.0f * 0.02f - 1e-4f) << "at most one step behind";
    }
    float smallest = 1e9f, largest = 0, realSmallest = 1e9f, realLargest = 0;
    for (std::size_t i = 1; i < drawn.size(); ++i) {
      smallest = std::min(smallest, drawn[i] - drawn[i - 1]);
      largest = std::max(largest, drawn[i] - drawn[i - 1]);
      realSmallest = std::min(realSmallest, real[i] - real[i - 1]);
      realLargest = std::max(realLargest, real[i] - real[i - 1]);
    }
    EXPECT_NEAR(smallest, 3.0 * dt, 1e-4);
    EXPECT_NEAR(largest, 3.0 * dt, 1e-4);
    EXPECT_GT(realLargest - realSmallest, 0.03f) << "the steps themselves judder";
  }
}

TEST_F(Interpolation, AnObjectMovedOutsideTheStepsIsDrawnWhereItIs) {
  GameObject& o = mover(3.0f);
  host.frames(10);
  o.setPosition({5, 40, 0});  // a teleport between steps
  EXPECT_EQ(o.get<Interpolate>()->drawnPosition(), (Vec3{5, 40, 0}));
  // Switched off, or on an object without one: no offset.
  host.frames(3);
  o.get<Interpolate>()->setEnabled(false);
  EXPECT_EQ(drawOffset(o), (Vec3{}));
  GameObject& plain = make("Plain", nullptr, {1, 2, 0});
  EXPECT_EQ(drawOffset(plain), (Vec3{}));
}

TEST_F(Interpolation, ACopyStartsFromWhereItIsPlaced) {
  GameObject& o = mover(3.0f);
  host.frames(10);
  GameObject& copy = world::instantiate(o, {0, 100, 0});
  host.frame();
  const Vec3 d = copy.get<Interpolate>()->drawnPosition();
  EXPECT_NEAR(d.y, copy.position().y, 3.0f * 0.02f + 1e-4f) << "never drawn back where the original was";
}

}  // namespace
}  // namespace ll::test
