/*
 * Lights the first stars of a row, as many as the stored progress says are finished, once in
 * start; without a settings store none is lit.
 */
#include "game/little_hands/finished_train_stars.h"

#include <algorithm>

#include "game/state/game_manager.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"

namespace ll::game {

int FinishedTrainStars::finishedTrains(int levelPassed, int previousLevel, int trains) {
  // Each value is checked before the larger is taken: with 4 trains, stored 3 and 9 give 3, as 9
  // counts as 0.
  auto inRange = [trains](int v) { return v >= 0 && v <= trains ? v : 0; };
  return std::max(inRange(levelPassed), inRange(previousLevel));
}

void FinishedTrainStars::start() {
  const SettingsStore* s = services().settings;
  const int n = static_cast<int>(stars.size());
  const int done = s ? finishedTrains(s->getInt(keys::kLevelPassed), s->getInt(keys::kPreviousLevel), n) : 0;
  for (int i = 0; i < n; ++i) setActive(stars[static_cast<std::size_t>(i)], i < done);
}

namespace {
const bool registered = [] {
  registerScript<FinishedTrainStars>().field("stars", &FinishedTrainStars::stars);
  return true;
}();
}  // namespace

}  // namespace ll::game
