#pragma once
// Endless scrolling upwards without piling up: an object with RemoveBelowView is destroyed
// (with everything below it) once its top, `reach` units above its position, has fallen more
// than `margin` units below the bottom edge of the main camera's view. Checked once a frame.

#include <cstddef>
#include <string_view>

#include "platform/scene/component.h"

namespace ll {

namespace detail {
template <class T>
class LiveSet;
}

class RemoveBelowView final : public ComponentOf<RemoveBelowView> {
 public:
  static constexpr std::string_view kName = "RemoveBelowView";

  float reach = 0;    // units from the object's position up to the top of what it holds
  float margin = 10;  // units below the view's bottom edge before it goes

  RemoveBelowView() = default;
  RemoveBelowView(const RemoveBelowView& other)
      : ComponentOf<RemoveBelowView>(other), reach(other.reach), margin(other.margin) {}
  ~RemoveBelowView() override;

  std::string_view typeName() const override { return kName; }
  // Whether the object is far enough below the view to go, for a camera at cameraY with the
  // given half-height.
  bool farBelow(float cameraY, float halfHeight) const;

  static std::size_t liveCount();

 protected:
  void onActiveChanged(bool nowActiveAndEnabled) override;

 private:
  friend class detail::LiveSet<RemoveBelowView>;
  std::size_t liveSlot_ = 0;
};

// Teaches scene files "RemoveBelowView" (safe to call more than once).
void registerRemoveBelowViewReader();

}  // namespace ll
