#include "platform/physics/rigid_body.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {
detail::BodyWentLiveHook g_bodyWentLive = nullptr;
}

void detail::setBodyWentLiveHook(BodyWentLiveHook hook) { g_bodyWentLive = hook; }

RigidBody::RigidBody(const RigidBody& other)
    : ComponentOf<RigidBody>(other),
      bodyType(other.bodyType),
      mass(other.mass),
      linearDrag(other.linearDrag),
      angularDrag(other.angularDrag),
      gravityScale(other.gravityScale),
      fixedRotation(other.fixedRotation),
      velocity_(other.velocity_),
      velocitySet_(true) {}  // the copy's new body starts at this velocity

void RigidBody::setVelocity(Vec2 v) {
  velocity_ = v;
  velocitySet_ = true;
}

void RigidBody::onActiveChanged(bool nowActiveAndEnabled) {
  if (!nowActiveAndEnabled) return;  // the world notices leavers itself, at its next step
  if (g_bodyWentLive) {
    g_bodyWentLive(*this);
    return;
  }
  // A program that uses bodies but does not link the Box2D world would silently not move.
  static bool told = false;
  if (!told) {
    told = true;
    log::error("rigid body on \"" + log::printable(object().name()) +
               "\" will not move: no physics world is linked into this program (call ll::installPhysics())");
  }
}

}  // namespace ll
