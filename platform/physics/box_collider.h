#pragma once
// A 2D box collider: a rectangle (size, offset) on its object. It receives pointer events,
// gives the world bounds that the scripts' overlap tests use, and takes part in triggers.

#include "platform/physics/bounds.h"
#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

class BoxCollider final : public ComponentOf<BoxCollider> {
 public:
  Vec2 size{1, 1};
  Vec2 offset;
  bool isTrigger = false;

  std::string_view typeName() const override { return "BoxCollider"; }
  // The axis-aligned box around the transformed rectangle.
  Bounds worldBounds() const;
  // Overlap of the two world bounds, boundaries included.
  bool overlaps(const BoxCollider& other) const { return worldBounds().overlaps(other.worldBounds()); }
};

}  // namespace ll
