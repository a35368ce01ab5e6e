/*
 * Tracks which box colliders are switched on and works out a collider's world rectangle from its
 * four transformed corners.
 */
#include "platform/physics/box_collider.h"

#include <algorithm>

#include "platform/base/live_set.h"
#include "platform/scene/game_object.h"

namespace ll {

detail::LiveSet<BoxCollider>& BoxCollider::live() {
  // Never freed: colliders may leave it from static destructors.
  static auto* set = new detail::LiveSet<BoxCollider>();
  return *set;
}

BoxCollider::~BoxCollider() { live().remove(*this); }

void BoxCollider::onActiveChanged(bool on) {
  // Set membership doubles as the last known state, so a repeated notification neither adds twice
  // nor changes the order.
  if (on == live().contains(*this)) return;
  if (on) live().add(*this);
  else live().remove(*this);
}

Bounds BoxCollider::worldBounds() const {
  const WorldTransform w = object().world();
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const Vec3 corners[4] = {{offset.x - hx, offset.y - hy, 0}, {offset.x + hx, offset.y - hy, 0},
                           {offset.x + hx, offset.y + hy, 0}, {offset.x - hx, offset.y + hy, 0}};
  // Starts inside out so the first corner replaces all four sides. At scale 1, a 2 by 1 box turned
  // 90 degrees about z gives bounds 1 wide and 2 high.
  Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (const Vec3& c : corners) {
    const Vec3 p = w.apply(c);
    b.min.x = std::min(b.min.x, p.x);
    b.min.y = std::min(b.min.y, p.y);
    b.max.x = std::max(b.max.x, p.x);
    b.max.y = std::max(b.max.y, p.y);
  }
  return b;
}

}  // namespace ll
