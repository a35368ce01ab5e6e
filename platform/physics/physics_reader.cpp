// Scene-file readers for the box collider and the rigid body: the body's kind by name and its
// settings by member name, with the limits a solver needs (a mass above 0, no negative drag,
// finite numbers).

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/scene_limits.h"

namespace ll {

namespace {

// Leaves out untouched when the key is absent or its value is not accepted, so the body keeps its
// default kind, dynamic. Names match exactly, including case.
bool readBodyType(ReadContext& ctx, BodyType& out) {
  const nlohmann::json* v = ctx.take("bodyType");
  if (!v) return true;
  if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    if (s == "dynamic") out = BodyType::Dynamic;
    else if (s == "kinematic") out = BodyType::Kinematic;
    else if (s == "static") out = BodyType::Static;
    else v = nullptr;
    // An unknown name has set v to null, so it falls through to the same error as a value that is
    // not a string.
    if (v) return true;
  }
  ctx.error("bodyType", "expected \"dynamic\", \"kinematic\" or \"static\"");
  return false;
}

}  // namespace

void registerPhysicsComponentReaders() {
  static bool done = false;
  if (done) return;
  done = true;
  registerReader<BoxCollider>("BoxCollider", [](ReadContext& ctx, BoxCollider& c) {
    ctx.read("size", c.size);
    ctx.read("offset", c.offset);
    ctx.read("isTrigger", c.isTrigger);
    // The range is symmetric, so a negative size passes; worldBounds() still orders its corners
    // correctly.
    ctx.within("size", c.size, -kMaxTransformValue, kMaxTransformValue);
    ctx.within("offset", c.offset, -kMaxTransformValue, kMaxTransformValue);
  });
  markOnePerObject("RigidBody");
  registerComponentReader("RigidBody", [](ReadContext& ctx) -> std::unique_ptr<Component> {
    auto rb = std::make_unique<RigidBody>();
    readBodyType(ctx, rb->bodyType);
    ctx.read("mass", rb->mass);
    ctx.read("linearDrag", rb->linearDrag);
    ctx.read("angularDrag", rb->angularDrag);
    ctx.read("gravityScale", rb->gravityScale);
    ctx.read("fixedRotation", rb->fixedRotation);
    // Read into a local because the body's velocity is private and has to go through
    // setVelocity(), which also flags it for the next physics step.
    Vec2 velocity;
    ctx.read("velocity", velocity);
    // The finite test is needed beside the comparison: NaN <= 0 is false, so NaN would otherwise
    // pass. These checks do not return early, so several bad fields can each be reported.
    if (!std::isfinite(rb->mass) || rb->mass <= 0) ctx.error("mass", "expected kilograms above 0");
    if (!std::isfinite(rb->linearDrag) || rb->linearDrag < 0) ctx.error("linearDrag", "expected a number of 0 or more");
    if (!std::isfinite(rb->angularDrag) || rb->angularDrag < 0) ctx.error("angularDrag", "expected a number of 0 or more");
    if (!std::isfinite(rb->gravityScale)) ctx.error("gravityScale", "expected a finite number");
    // A zero velocity, or none in the file, skips setVelocity() and leaves the body's velocity
    // flag unset.
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) ctx.error("velocity", "expected finite numbers");
    else if (velocity.x != 0 || velocity.y != 0) rb->setVelocity(velocity);
    return rb;
  });
}

}  // namespace ll
