/*
 * Shows the single hint when the welding starts and takes it away when the shared tool completes
 * the welding.
 */
#include "game/welding/welding_foe_tank_car.h"

#include "platform/render/animation_player.h"

namespace ll::game {

void weldingFoeTankCar::incdication() { setActive(indicator, true); }

void weldingFoeTankCar::hideHints() {
  if (GameObject* hint = indicator.get()) {
    // A hint without a player is just hidden.
    if (auto* anim = hint->get<AnimationPlayer>()) anim->setEnabled(false);
    hint->setActive(false);
  }
}

namespace {
const bool registered = [] {
  auto b = registerScript<weldingFoeTankCar>();
  registerWeldingFields(b);
  return true;
}();
}  // namespace

}  // namespace ll::game
