#pragma once
// Scene data that reacts to motion: a MoveEvents component runs its actions in every frame in
// which its object's world position changed, after everything that moves things in a frame
// (scripts, routines, tweens, animation players) and before the frame is drawn.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

namespace detail {
template <class T>
class LiveSet;
}

class MoveEvents final : public ComponentOf<MoveEvents> {
 public:
  // Run in order, once per frame in which the object moved.
  std::vector<std::function<void()>> onMoved;

  MoveEvents() = default;
  MoveEvents(const MoveEvents& other);
  ~MoveEvents() override;
  std::string_view typeName() const override { return "MoveEvents"; }

  // Compares the world position with the one seen last; runs onMoved when they differ.
  void check();

 protected:
  void onActiveChanged(bool nowActiveAndEnabled) override;

 private:
  friend class detail::LiveSet<MoveEvents>;
  Vec3 last_;
  std::size_t liveSlot_ = 0;
};

// Teaches the scene loader {"type": "MoveEvents", "onMoved": [actions]}.
void registerMoveEventsReader();

}  // namespace ll
