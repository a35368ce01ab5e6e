#include "game/little_hands/play_time_guard.h"

#include "game/little_hands/grown_up_choices.h"
#include "platform/log/log.h"
#include "platform/loop/world.h"

namespace ll::game {

void PlayTimeGuard::awake() {
  applyStoredGrownUpChoices();
  if (!PlayTime::limitReached()) return;
  log::line("Play time is over: the trains are sleeping");
  world::loadScene(kSleepingScene);
}

namespace {
const bool registered = [] {
  registerScript<PlayTimeGuard>();
  return true;
}();
}  // namespace

}  // namespace ll::game
