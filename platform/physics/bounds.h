#pragma once
// Axis-aligned bounds in the x/y plane and the inclusive overlap test the scripts use:
// boxes that only touch overlap.

#include "platform/base/math.h"

namespace ll {

struct Bounds {
  Vec2 min, max;
  Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool overlaps(const Bounds& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
};

}  // namespace ll
