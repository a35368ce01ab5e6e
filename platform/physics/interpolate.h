#pragma once
// Smooth drawing of things that move in the fixed steps (a rigid body, a camera that a script
// moves in its fixed update): an Interpolate on an object keeps the object's world position at
// the end of each of the last two steps, and the object and everything below it are drawn
// between the two, by how far game time has run into the next step. Physics steps at 50 Hz;
// this keeps the picture steady at 60 Hz, 120 Hz or any other frame rate. What is drawn lags
// the simulation by up to one step (0.02 s). An object moved by anything else since the last
// step is drawn where it is.

#include <cstddef>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

namespace detail {
template <class T>
class LiveSet;
}

class Interpolate final : public ComponentOf<Interpolate> {
 public:
  static constexpr std::string_view kName = "Interpolate";

  Interpolate() = default;
  Interpolate(const Interpolate& other) : ComponentOf<Interpolate>(other) {}
  ~Interpolate() override;

  std::string_view typeName() const override { return kName; }

  // Where the object is drawn in this frame, and how far that is from where it is.
  Vec3 drawnPosition() const;
  Vec3 drawOffset() const;

  // How many are on (drawing skips the search while none is).
  static std::size_t liveCount();

 protected:
  void onActiveChanged(bool nowActiveAndEnabled) override;

 private:
  friend class detail::LiveSet<Interpolate>;
  friend struct InterpolateSteps;
  void stepEnded();

  Vec3 from_, to_;  // world positions at the ends of the last two steps
  std::size_t liveSlot_ = 0;
};

class GameObject;
// The offset to draw an object by: that of the nearest Interpolate on it or a parent, else none.
Vec3 drawOffset(const GameObject& obj);
// The Interpolate that drawOffset(obj) takes the offset of, or nullptr: the first on the nearest
// of obj and its parents that has one switched on. What it is changes only with an edit of the
// scene (platform/scene/scene_edits.h), so a caller may keep it until then.
const Interpolate* interpolationOf(const GameObject& obj);

// Teaches scene files "Interpolate" (no fields; safe to call more than once).
void registerInterpolateReader();

}  // namespace ll
