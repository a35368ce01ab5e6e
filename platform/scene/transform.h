#pragma once
// Local transform of a scene object (position, Euler rotation in degrees, scale) and the
// 2D world transform derived from its parents.

#include "platform/base/math.h"

namespace ll {

// World placement of an object. The plane of play is x/y; rotation about z and x/y scale
// shape positions, z and the x/y Euler angles simply add up along the parent chain.
struct WorldTransform {
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Vec3 scale{1, 1, 1};

  // Maps a point from this transform's local space into the parent space it lives in.
  Vec3 apply(Vec3 local) const {
    const float c = cosZ(), s = sinZ();
    const float x = local.x * scale.x, y = local.y * scale.y;
    return {position.x + c * x - s * y, position.y + s * x + c * y, position.z + local.z * scale.z};
  }
  // The inverse of apply.
  Vec3 inverse(Vec3 world) const {
    const float c = cosZ(), s = sinZ();
    const float dx = world.x - position.x, dy = world.y - position.y;
    const float x = c * dx + s * dy, y = -s * dx + c * dy;
    auto div = [](float v, float d) { return d == 0 ? 0.0f : v / d; };
    return {div(x, scale.x), div(y, scale.y), div(world.z - position.z, scale.z)};
  }

 private:
  // Most objects are unturned: cos 0 is 1 and sin of a zero is that zero, with its sign, so
  // these give what the calls would, without them.
  float cosZ() const { return rotation.z == 0 ? 1.0f : std::cos(rotation.z * kDegToRad); }
  float sinZ() const { return rotation.z == 0 ? rotation.z * kDegToRad : std::sin(rotation.z * kDegToRad); }
};

}  // namespace ll
