/*
 * Activates only the chosen child of the object it sits on and hides its siblings; if the holder
 * has too few children for the index, all of them end up hidden.
 */
#include "game/state/show_chosen_train.h"

#include "game/state/chosen_train.h"
#include "platform/scene/game_object.h"

namespace ll::game {

void ShowChosenTrain::awake() {
  GameObject& holder = object();
  const std::size_t shown = static_cast<std::size_t>(chosenTrainIndex());
  for (std::size_t i = 0; i < holder.childCount(); ++i) holder.child(i)->setActive(i == shown);
}

namespace {
const bool registered = [] {
  registerScript<ShowChosenTrain>();
  return true;
}();
}  // namespace

}  // namespace ll::game
