#pragma once
// Shared pieces of the physics tests: a fixture that builds bodies and colliders in code, and
// a script that writes down every trigger contact it hears of.

#include <string>
#include <vector>

#include "platform/physics/box2d_world.h"
#include "platform/physics/rigid_body.h"
#include "support/engine_fixture.h"

namespace ll::test {

// Records "enter Name/Tag" and "exit Name/Tag" for each contact, with whether the two boxes
// overlapped when it was called.
class ContactProbe final : public Script<ContactProbe> {
 public:
  static constexpr std::string_view kName = "ContactProbe";
  std::vector<std::string> heard;
  bool overlappedOnEnter = true;
  void onTriggerEnter(BoxCollider& other) override {
    heard.push_back("enter " + other.object().name() + "/" + other.object().tag());
    if (auto* own = object().get<BoxCollider>()) overlappedOnEnter &= own->overlaps(other);
  }
  void onTriggerExit(BoxCollider& other) override {
    heard.push_back("exit " + other.object().name() + "/" + other.object().tag());
  }
};

class PhysicsFixture : public EngineFixture {
 protected:
  // Steps are counted from the engine's game time: one per 0.02 s.
  static int stepsSoFar() { return static_cast<int>(world::time().gameTime() / 0.02 + 1e-6); }

  GameObject& body(const std::string& name, Vec3 pos, BodyType type = BodyType::Dynamic, float gravityScale = 1) {
    GameObject& o = make(name, nullptr, pos);
    RigidBody& rb = o.addComponent<RigidBody>();
    rb.bodyType = type;
    rb.gravityScale = gravityScale;
    return o;
  }
  static BoxCollider& box(GameObject& o, Vec2 size = {1, 1}, bool trigger = false) {
    BoxCollider& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
  }
  static RigidBody& rb(GameObject& o) { return *o.get<RigidBody>(); }
};

}  // namespace ll::test
