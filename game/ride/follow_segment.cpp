#include "game/ride/follow_segment.h"

#include <cmath>

namespace ll::game {

void FollowSegment::update() {
  GameObject* target = Target.get();
  if (!target || !(SegmentLength > 0)) return;
  const float y = target->position().y;
  if (!std::isfinite(y)) return;
  const float start = SegmentLength * std::floor(y / SegmentLength);
  const Vec3 p = object().position();
  if (p.y != start) object().setPosition({p.x, start, p.z});
}

namespace {
const bool registered = [] {
  using T = FollowSegment;
  registerScript<T>().field("Target", &T::Target).field("SegmentLength", &T::SegmentLength);
  return true;
}();
}  // namespace

}  // namespace ll::game
