#pragma once
// A 2D box collider: a rectangle (size, offset) on its object. It receives pointer events,
// gives the world bounds that the scripts' overlap tests use, and takes part in triggers.

#include <cstddef>

#include "platform/physics/bounds.h"
#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

namespace detail {
template <class T>
class LiveSet;
}

class BoxCollider final : public ComponentOf<BoxCollider> {
 public:
  Vec2 size{1, 1};
  Vec2 offset;
  bool isTrigger = false;

  BoxCollider() = default;
  BoxCollider(const BoxCollider& other)
      : ComponentOf<BoxCollider>(other), size(other.size), offset(other.offset), isTrigger(other.isTrigger) {}
  ~BoxCollider() override;

  std::string_view typeName() const override { return "BoxCollider"; }
  // The axis-aligned box around the transformed rectangle.
  Bounds worldBounds() const;
  // Overlap of the two world bounds, boundaries included.
  bool overlaps(const BoxCollider& other) const { return worldBounds().overlaps(other.worldBounds()); }

  // The colliders that are active and enabled in a live scene, in the order they came on: what
  // the physics step takes part (it never walks the scene for them).
  static detail::LiveSet<BoxCollider>& live();

 protected:
  void onActiveChanged(bool nowActiveAndEnabled) override;

 private:
  friend class detail::LiveSet<BoxCollider>;
  std::size_t liveSlot_ = 0;
};

}  // namespace ll
