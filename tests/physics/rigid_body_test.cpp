// Rigid bodies in the fixed step: gravity, continuous forces with drag, impulses and set
// velocities, the three body kinds, scene moves and turning, checked against the step-by-step
// integration the solver does (velocity first, then position, drag as 1 / (1 + dt * drag)).
#include <cmath>

#include "physics_fixture.h"

namespace ll::test {
namespace {

constexpr float kH = 0.02f;  // one fixed step

class Pusher final : public Script<Pusher> {
 public:
  static constexpr std::string_view kName = "Pusher";
  Vec2 force;
  int pushes = 0;
  void fixedUpdate() override {
    object().get<RigidBody>()->addForce(force);
    ++pushes;
  }
};

using RigidBodies = PhysicsFixture;

TEST_F(RigidBodies, FallUnderGravityAsTheStepsIntegrateIt) {
  struct Case {
    Vec2 gravity;
    float scale;
  };
  for (const Case c : {Case{{0, -9.81f}, 1}, Case{{0, -9.81f}, 0}, Case{{1, -2}, 0.5f}}) {
    SCOPED_TRACE(c.scale);
    host.restart();
    resetRunState();
    physicsWorld().setGravity(c.gravity);
    GameObject& o = body("Crate", {0, 10, 3}, BodyType::Dynamic, c.scale);
    host.frames(60);
    const int n = stepsSoFar();
    ASSERT_EQ(n, 50);
    // Semi-implicit Euler: v_k = k g h, y_n = y_0 + g h^2 n (n + 1) / 2.
    const Vec2 g = c.gravity * c.scale;
    const float fall = kH * kH * n * (n + 1) / 2.0f;
    EXPECT_NEAR(o.position().x, g.x * fall, 1e-3);
    EXPECT_NEAR(o.position().y, 10 + g.y * fall, 1e-3);
    EXPECT_EQ(o.position().z, 3) << "depth is not the solver's";
    EXPECT_NEAR(rb(o).velocity().y, g.y * kH * n, 1e-3);
  }
  resetRunState();
  EXPECT_EQ(physicsWorld().gravity(), PhysicsWorld::kDefaultGravity) << "a fresh run starts from the default";
}

TEST_F(RigidBodies, AContinuousForceEachStepAcceleratesAsForceOverMassHeldBackByDrag) {
  GameObject& train = body("Train", {0, 0, 0}, BodyType::Dynamic, 0);
  box(train);
  rb(train).mass = 2;
  rb(train).linearDrag = 0.5f;
  Pusher& push = train.addComponent<Pusher>();
  push.force = {0, 0.4f};
  host.frames(300);
  ASSERT_GT(push.pushes, 200);
  float v = 0, y = 0;
  for (int k = 0; k < push.pushes; ++k) {
    v = (v + kH * 0.4f / 2) / (1 + kH * 0.5f);
    y += kH * v;
  }
  EXPECT_NEAR(rb(train).velocity().y, v, 1e-4);
  EXPECT_NEAR(train.position().y, y, 1e-3);
  EXPECT_NEAR(train.position().x, 0, 1e-6);
  // Still gaining speed, towards the speed where drag eats the push: F / (m * drag) = 0.4.
  EXPECT_LT(v, 0.4f);
  EXPECT_GT(v, 0.3f);
}

TEST_F(RigidBodies, ForcesAndImpulsesAddUpUntilTheNextStepAndAreSpentByIt) {
  GameObject& o = body("Puck", {}, BodyType::Dynamic, 0);
  rb(o).mass = 4;
  rb(o).addForce({2, 0});
  rb(o).addForce({2, 0});
  rb(o).addImpulse({0, 8});
  EXPECT_EQ(rb(o).pendingForce(), (Vec2{4, 0}));
  host.frames(2);  // the first fixed step
  ASSERT_EQ(stepsSoFar(), 1);
  EXPECT_EQ(rb(o).pendingForce(), (Vec2{}));
  EXPECT_EQ(rb(o).pendingImpulse(), (Vec2{}));
  EXPECT_NEAR(rb(o).velocity().x, kH * 4 / 4, 1e-5);
  EXPECT_NEAR(rb(o).velocity().y, 8.0f / 4, 1e-5);
  const Vec2 v = rb(o).velocity();
  host.frames(3);  // more steps, nothing added: the speed holds
  ASSERT_GT(stepsSoFar(), 1);
  EXPECT_NEAR(rb(o).velocity().x, v.x, 1e-6);
  EXPECT_NEAR(rb(o).velocity().y, v.y, 1e-6);
}

TEST_F(RigidBodies, EachKindMovesItsOwnWay) {
  // Each with velocity (1, 0) set, gravity on and a push of 100 N up in every step.
  for (const BodyType type : {BodyType::Dynamic, BodyType::Kinematic, BodyType::Static}) {
    SCOPED_TRACE(static_cast<int>(type));
    host.restart();
    GameObject& o = body("Thing", {}, type);
    box(o);
    rb(o).setVelocity({1, 0});
    Pusher& push = o.addComponent<Pusher>();
    push.force = {0, 100};  // mass 1: 100 m/s^2 while it pushes
    host.frames(2);         // the first step; the pusher pushes in every step from here on
    push.pushes = 0;
    const Vec3 start = o.position();
    const float startVy = rb(o).velocity().y;
    host.frames(30);
    const int n = push.pushes;
    ASSERT_GE(n, 10);
    if (type == BodyType::Dynamic) {
      float v = startVy, y = start.y;
      for (int k = 0; k < n; ++k) {
        v += kH * (100 - 9.81f);
        y += kH * v;
      }
      EXPECT_NEAR(o.position().y, y, 1e-3);
      EXPECT_NEAR(o.position().x, start.x + n * kH, 1e-4);
    } else {
      const float speed = type == BodyType::Kinematic ? 1.0f : 0.0f;
      EXPECT_NEAR(o.position().x, start.x + speed * n * kH, 1e-4);
      EXPECT_NEAR(o.position().y, 0, 1e-6) << "no gravity, no force";
      EXPECT_NEAR(rb(o).velocity().x, speed, 1e-6);
    }
  }
}

TEST_F(RigidBodies, APlaceSetByTheSceneIsWhereTheBodyGoesOnFrom) {
  GameObject& o = body("Crate", {0, 0, 0}, BodyType::Dynamic, 0);
  rb(o).setVelocity({0, 1});
  host.frames(12);
  o.setPosition({5, -3, 0});  // a script teleports it
  const int before = stepsSoFar();
  host.frames(6);
  const int steps = stepsSoFar() - before;
  ASSERT_GT(steps, 0);
  EXPECT_NEAR(o.position().x, 5, 1e-5);
  EXPECT_NEAR(o.position().y, -3 + steps * kH, 1e-4) << "kept its speed from the new place";
}

TEST_F(RigidBodies, OnlyABodyFreeToTurnTipsOverALedge) {
  for (const bool fixed : {true, false}) {
    SCOPED_TRACE(fixed);
    host.restart();
    GameObject& ledge = make("Ledge", nullptr, {0, -0.5f, 0});
    box(ledge, {1, 1});
    // Hangs half over the ledge's corner, so its weight pulls it round the corner.
    GameObject& crate = body("Crate", {0.9f, 0.6f, 0});
    box(crate);
    rb(crate).fixedRotation = fixed;
    host.frames(30);
    if (fixed) {
      EXPECT_NEAR(crate.position().y, 0.5f, 0.02f) << "rests on the ledge's corner";
      EXPECT_EQ(crate.rotation().z, 0);
    } else EXPECT_LT(crate.rotation().z, -5) << "tipped clockwise, away from the ledge";
  }
}

}  // namespace
}  // namespace ll::test
