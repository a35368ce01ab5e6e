#include "game/ride/lean_with_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/physics/rigid_body.h"

namespace ll::game {

void LeanWithMotion::update() {
  GameObject* picture = Picture.get();
  const RigidBody* body = object().get<RigidBody>();
  if (!picture || !body) return;
  const Vec2 v = body->velocity();
  float target = 0;
  if (std::hypot(v.x, v.y) >= kMinSpeed && v.y > 0) {
    // Heading from straight up, counter-clockwise positive: moving right turns it clockwise.
    target = std::clamp(-std::atan2(v.x, v.y) * 180.0f / 3.14159265f, -MaxAngle, MaxAngle);
  }
  const float dt = world::time().deltaTime();
  angle += (target - angle) * (1.0f - std::exp(-TurnRate * dt));
  const Vec3 r = picture->localRotation();
  picture->setLocalRotation({r.x, r.y, angle});
}

namespace {
const bool registered = [] {
  using T = LeanWithMotion;
  registerScript<T>().field("Picture", &T::Picture).field("MaxAngle", &T::MaxAngle).field("TurnRate", &T::TurnRate);
  return true;
}();
}  // namespace

}  // namespace ll::game
