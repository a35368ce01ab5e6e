#pragma once
// A 2D rigid body on a scene object: its kind (dynamic, kinematic, static), mass, drag and
// gravity scale, and the velocity, forces and impulses that the physics step applies. The
// object's box colliders (and those of its children) are the body's shapes.

#include <string_view>

#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

enum class BodyType {
  Dynamic,    // moved by gravity, forces and contacts
  Kinematic,  // moved only by its velocity and by the scene; pushes dynamic bodies
  Static,     // stays where the scene puts it
};

// World units are metres, masses kilograms, times seconds.
class RigidBody final : public ComponentOf<RigidBody> {
 public:
  static constexpr std::string_view kName = "RigidBody";

  RigidBody() = default;
  // A copy has the same settings and velocity, but none of the forces still waiting.
  RigidBody(const RigidBody& other);

  BodyType bodyType = BodyType::Dynamic;
  float mass = 1.0f;           // kg, above 0
  float linearDrag = 0.0f;     // 1/s: each step scales the velocity by 1 / (1 + dt * drag)
  float angularDrag = 0.05f;   // 1/s, the same for the turning speed
  float gravityScale = 1.0f;   // times the world's gravity
  bool fixedRotation = true;   // the body never turns (the game's trains stay upright)

  std::string_view typeName() const override { return kName; }

  // Linear velocity in units per second, as of the last physics step or the last set.
  Vec2 velocity() const { return velocity_; }
  // Takes effect in the next physics step.
  void setVelocity(Vec2 v);
  // A continuous force in newtons, applied at the centre of mass during the next physics
  // step; forces added before one step add up. Scripts add it every fixed update to keep
  // pushing. Ignored by kinematic and static bodies.
  void addForce(Vec2 force) { force_ = force_ + force; }
  // An instant change of momentum (newton seconds) applied at the start of the next step.
  void addImpulse(Vec2 impulse) { impulse_ = impulse_ + impulse; }
  // Forces and impulses added since the last step.
  Vec2 pendingForce() const { return force_; }
  Vec2 pendingImpulse() const { return impulse_; }

 protected:
  void onActiveChanged(bool nowActiveAndEnabled) override;

 private:
  friend class PhysicsWorld;
  Vec2 velocity_;
  Vec2 force_;
  Vec2 impulse_;
  bool velocitySet_ = false;  // setVelocity since the last step
};

// Teaches scene files "BoxCollider" and "RigidBody" (safe to call more than once; the loader always does).
void registerPhysicsComponentReaders();

namespace detail {
// The physics backend hears of every body that goes live, so it can join the frame loop
// the first time one does. The Box2D world sets this when it is linked in.
using BodyWentLiveHook = void (*)(RigidBody&);
void setBodyWentLiveHook(BodyWentLiveHook hook);
}  // namespace detail

}  // namespace ll
