/*
 * Sets the object's local x from the bar's fill amount each frame, keeping y and z; without a bar
 * it stays put.
 */
#include "game/flow/loading/bar_rider.h"

#include "platform/scene/game_object.h"

namespace ll::game {

void BarRider::update() {
  const Image* b = bar.get();
  if (!b) return;
  Vec3 p = object().localPosition();
  // At the defaults a fill of 0.75 gives x = 2.
  p.x = lerp(fromX, toX, b->fillAmount());
  object().setLocalPosition(p);
}

namespace {
const bool registered = [] {
  registerScript<BarRider>()
      .field("bar", &BarRider::bar)
      .field("fromX", &BarRider::fromX)
      .field("toX", &BarRider::toX);
  return true;
}();
}  // namespace

}  // namespace ll::game
