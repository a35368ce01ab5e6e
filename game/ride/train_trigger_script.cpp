/*
 * Switches the pop-up on when the entered collider's object carries the obstacle tag; other
 * partners are ignored, and a repeat entry simply activates it again.
 */
#include "game/ride/train_trigger_script.h"

#include "platform/physics/box_collider.h"

namespace ll::game {

void TrainTriggerScript::onTriggerEnter(BoxCollider& other) {
  if (other.object().tag() == kObstacleTag) setActive(gameOverPopUp, true);
}

namespace {
const bool registered = [] {
  registerScript<TrainTriggerScript>().field("gameOverPopUp", &TrainTriggerScript::gameOverPopUp);
  return true;
}();
}  // namespace

}  // namespace ll::game
