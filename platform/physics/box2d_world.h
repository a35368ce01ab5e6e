#pragma once
// The physics world: one Box2D world stepped in the engine's fixed steps. It mirrors the
// live rigid bodies and box colliders into Box2D, steps it, writes the bodies' motion back
// to their objects and hands the trigger contacts that began or ended to the scripts.
//
// Rules, as the scripts see them:
// - A box collider belongs to the nearest active, enabled rigid body on its object or a
//   parent; a collider with none is a static body at its object's transform. A trigger
//   collider (isTrigger) is a sensor: it takes part in contacts but never pushes.
// - A trigger contact is a pair of overlapping colliders (touching counts), at least one a
//   trigger, on two different bodies of which at least one is dynamic or kinematic.
// - Contacts are found after each step and delivered after it: first the ones that ended
//   (onTriggerExit), then the ones that began (onTriggerEnter), each in the order found.
//   Every active, enabled script on each of the two objects is called with the other
//   object's collider. Scripts may create, destroy or switch objects in these calls.
// - A collider that is disabled, or whose object is deactivated, leaves the world at the
//   next step: its contacts end and both sides get onTriggerExit (a deactivated side's
//   scripts are off, so in practice only the partner hears it). A destroyed collider (or
//   one whose scene was replaced) leaves without exit calls: nothing of it is left to hand
//   to the partner.
// - While no rigid body is live the world holds nothing and costs nothing.

#include <cstddef>
#include <memory>

#include "platform/base/math.h"

namespace ll {

class RigidBody;

class PhysicsWorld {
 public:
  static constexpr Vec2 kDefaultGravity{0.0f, -9.81f};  // m/s^2

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's gravity; a fresh run (resetRunState) starts from kDefaultGravity.
  Vec2 gravity() const { return gravity_; }
  void setGravity(Vec2 g);

  // One fixed step of dt seconds; the engine's fixed-step stage calls it.
  void step(float dt);
  // Joins step() to the engine's fixed steps, once per program. Happens by itself when the
  // first rigid body goes live.
  void install();
  // Called for every rigid body that goes live (through the body's hook).
  void bodyWentLive(RigidBody& body);

  // What the world holds now: Box2D bodies (one per live rigid body and one per collider
  // without a body) and ongoing trigger contacts.
  std::size_t bodyCount() const;
  std::size_t contactCount() const;

 private:
  struct Impl;
  // The world's side of a rigid body's private state.
  static void takeInputs(RigidBody& rb, Vec2& force, Vec2& impulse, bool& velocitySet);
  static void storeVelocity(RigidBody& rb, Vec2 v);

  std::unique_ptr<Impl> impl_;
  Vec2 gravity_ = kDefaultGravity;
  bool installed_ = false;
};

PhysicsWorld& physicsWorld();
// Makes sure the physics world is part of the frame loop (hosts may call it up front).
void installPhysics();

}  // namespace ll
