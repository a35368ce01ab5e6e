/*
 * Maps train number 3 to child index 2; 0 or 5 gives 0.
 */
#include "game/state/chosen_train.h"

#include "game/state/game_manager.h"

namespace ll::game {

int chosenTrainIndex() {
  const int c = GameManager::carColorrr;
  return c >= 1 && c <= kTrainCount ? c - 1 : 0;
}

}  // namespace ll::game
