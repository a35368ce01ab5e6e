// Bodies as scene objects come and go: scene files, scene replacement, a fresh run, and copies
// made by instantiate, each with a Box2D body of its own and nothing left dangling.
#include "physics_fixture.h"
#include "platform/scene/scene_file.h"

namespace ll::test {
namespace {

// Runs rigid bodies through the ways they enter and leave the physics world, checking body and
// contact counts alongside what scripts hear and where objects move. Scenes come from JSON text
// that is parsed into a SceneBuild and handed to the host, and stepping frames then lets the
// physics pick up or drop bodies. The ride scene below pairs a gravity-free train with a trigger
// marker in its path, and is shared by the settings and replacement tests.
constexpr const char* kRide = R"({"objects": [
  {"name": "Train", "transform": {"position": [0, 0]},
   "components": [{"type": "RigidBody", "mass": 2, "linearDrag": 0.5, "gravityScale": 0, "velocity": [0, 5]},
                  {"type": "BoxCollider"}, {"script": "ContactProbe"}]},
  {"name": "Marker", "tag": "Trigger", "transform": {"position": [0, 3]},
   "components": [{"type": "BoxCollider", "isTrigger": true}, {"script": "ContactProbe"}]}]})";

// Initialising this constant registers the script before any test runs, so the "script" entries in
// the scene text can be resolved by name.
const bool registered = [] {
  registerScript<ContactProbe>("ContactProbe");
  return true;
}();

class BodyLifecycle : public PhysicsFixture {
 protected:
  // ASSERT_TRUE needs a void function and returns only from this one, so a failed parse reports
  // its error and leaves the host's current scene in place.
  void replaceWith(const char* text) {
    SceneBuild b = loadSceneText("Ride", text, {});
    ASSERT_TRUE(b.scene) << b.error;
    host.show(std::move(b.scene));
  }
};

TEST_F(BodyLifecycle, ASceneFileGivesTheBodyItsSettings) {
  replaceWith(kRide);
  GameObject& train = *world::find("Train");
  const RigidBody& r = rb(train);
  EXPECT_EQ(r.bodyType, BodyType::Dynamic);
  EXPECT_EQ(r.mass, 2);
  EXPECT_EQ(r.linearDrag, 0.5f);
  EXPECT_EQ(r.gravityScale, 0);
  // The scene text sets neither fixedRotation nor bodyType, so these two checks pin the defaults.
  EXPECT_TRUE(r.fixedRotation);
  // At 60 frames a second, 31 frames hold 25 steps of 0.02 s. Drag trims the train's 2.5 units to
  // about 2.2, enough to enter the marker but not to leave it.
  host.frames(31);
  EXPECT_EQ(train.get<ContactProbe>()->heard, (std::vector<std::string>{"enter Marker/Trigger"}));
}

TEST_F(BodyLifecycle, SceneFileFaultsNameTheField) {
  struct Case {
    const char* fields;
    const char* message;
  };
  for (const Case c : {Case{R"("bodyType": "floating")", "RigidBody.bodyType: expected \"dynamic\", \"kinematic\" or \"static\""},
                       Case{R"("mass": 0)", "RigidBody.mass: expected kilograms above 0"},
                       Case{R"("linearDrag": -1)", "RigidBody.linearDrag: expected a number of 0 or more"},
                       Case{R"("angularDrag": -0.1)", "RigidBody.angularDrag: expected a number of 0 or more"},
                       Case{R"("fixedRotation": 1)", "RigidBody.fixedRotation: expected true or false"},
                       Case{R"("velocity": [1])", "RigidBody.velocity: expected [x, y] numbers"},
                       Case{R"("drag": 1)", "RigidBody.drag: unknown field"}}) {
    SCOPED_TRACE(c.fields);
    // The tail closes the component, its list, the object, the object list and the root, so the
    // case's own field is the only thing wrong.
    const std::string text = std::string(R"({"objects": [{"name": "Train", "components": [{"type": "RigidBody", )") + c.fields + "}]}]}";
    SceneBuild b = loadSceneText("Ride", text, {});
    EXPECT_FALSE(b.scene);
    EXPECT_NE(b.error.find("Train: " + std::string(c.message)), std::string::npos) << b.error;
  }
}

TEST_F(BodyLifecycle, ReplacingTheSceneDropsItsBodiesAndContactsWithoutCalls) {
  replaceWith(kRide);
  host.frames(31);  // the train is inside the marker
  ASSERT_EQ(physicsWorld().contactCount(), 1u);
  // A body kept across scenes rides on.
  GameObject& kept = body("Kept", {10, 0, 0}, BodyType::Dynamic, 0);
  rb(kept).setVelocity({1, 0});
  world::keepAcrossScenes(kept);
  host.frames(2);
  replaceWith(R"({"objects": [{"name": "Crate", "transform": {"position": [0, 10]},
    "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]}]})");
  // Measured after the swap, so the later comparison proves movement under the new scene.
  const float keptX = kept.position().x;
  host.frames(10);
  EXPECT_EQ(physicsWorld().contactCount(), 0u);
  EXPECT_EQ(physicsWorld().bodyCount(), 2u) << "the crate and the kept body";
  EXPECT_LT(world::find("Crate")->position().y, 10) << "the new scene's body falls";
  EXPECT_GT(kept.position().x, keptX);

  // A fresh run: everything goes, and new bodies work as before.
  host.restart();
  GameObject& again = body("Again", {0, 0, 0});
  host.frames(10);
  EXPECT_EQ(physicsWorld().bodyCount(), 1u);
  EXPECT_LT(again.position().y, 0);
}

TEST_F(BodyLifecycle, ACopyGetsABodyOfItsOwn) {
  GameObject& train = body("Train", {0, 0, 0}, BodyType::Dynamic, 0);
  box(train);
  rb(train).setVelocity({0, 1});
  host.frames(6);
  const std::size_t before = physicsWorld().bodyCount();
  GameObject& copy = world::instantiate(train, {5, 0, 0});
  EXPECT_EQ(rb(copy).pendingForce(), (Vec2{}));
  // At mass 1 this gives 3 units/s, so ten steps carry the copy about 0.6 to the right, past the
  // 5.5 checked below.
  rb(copy).addImpulse({3, 0});  // only the copy is pushed sideways
  host.frames(12);
  EXPECT_EQ(physicsWorld().bodyCount(), before + 1);
  EXPECT_NEAR(train.position().x, 0, 1e-6);
  EXPECT_GT(copy.position().x, 5.5f);
  // The train had already risen 0.1 in five steps when the copy was placed at y = 0, hence the 0.1
  // taken off.
  EXPECT_NEAR(copy.position().y - 0, train.position().y - 0.1f, 0.05f) << "starts at its place with the original's speed";
  world::destroy(copy);
  host.frames(3);
  EXPECT_EQ(physicsWorld().bodyCount(), before);
  EXPECT_GT(rb(train).velocity().y, 0.99f) << "the original's body is untouched";
}

}  // namespace
}  // namespace ll::test
