#include "game/state/game_manager.h"

#include "platform/loop/run_state.h"

namespace ll::game {

void GameManager::resetRun() {
  carColorrr = 0;
  showAds = false;
  sceneCounter = 1;
  maxSceneCounter = 2;
  rateUsActive = false;
}

namespace {
const bool registered = registerRunStateReset(&GameManager::resetRun);
}

}  // namespace ll::game
