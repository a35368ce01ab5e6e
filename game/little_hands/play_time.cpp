#include "game/little_hands/play_time.h"

#include "game/little_hands/grown_up_choices.h"
#include "game/little_hands/play_clock.h"
#include "platform/loop/world.h"
#include "platform/scene/game_object.h"

namespace ll::game {

namespace {
// The clock of this run: kept across scenes, so one is enough.
RunValue<ObjectRef> g_clock{nullptr, ObjectRef{}};
}  // namespace

void PlayTime::ensureClock() {
  if (g_clock->get()) return;
  GameObject& clock = world::createObject("PlayClock");
  clock.addComponent<PlayClock>();
  world::keepAcrossScenes(clock);
  g_clock = ObjectRef(&clock);
}

bool PlayTime::limitReached() {
  const int limit = readGrownUpChoices().limitMinutes;
  return limit > 0 && seconds >= limit * 60.0;
}

}  // namespace ll::game
