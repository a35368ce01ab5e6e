/*
 * Puts the cross-scene values back to their starting state at a run reset and registers each under
 * a name with a reader that gives its current value as text.
 */
#include "game/state/game_manager.h"

#include <string>

#include "platform/loop/run_state.h"

namespace ll::game {

// These values repeat the initial ones in the class; change both together, or a reset run starts
// differently from a fresh launch.
void GameManager::resetRun() {
  carColorrr = 0;
  showAds = false;
  sceneCounter = 1;
  maxSceneCounter = 2;
  rateUsActive = false;
}

namespace {
std::string text(bool b) { return b ? "true" : "false"; }
const bool registered = [] {
  registerRunStateReset(&GameManager::resetRun);
  registerRunValue("GameManager.carColorrr", [] { return std::to_string(GameManager::carColorrr); });
  registerRunValue("GameManager.showAds", [] { return text(GameManager::showAds); });
  registerRunValue("GameManager.sceneCounter", [] { return std::to_string(GameManager::sceneCounter); });
  registerRunValue("GameManager.maxSceneCounter", [] { return std::to_string(GameManager::maxSceneCounter); });
  registerRunValue("GameManager.rateUsActive", [] { return text(GameManager::rateUsActive); });
  return true;
}();
}  // namespace

}  // namespace ll::game
