#include "game/little_hands/play_clock.h"

#include <algorithm>
#include "game/little_hands/play_time.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"

namespace ll::game {

void PlayClock::update() {
  PlayTime::seconds += std::min(static_cast<double>(world::time().unscaledDeltaTime()), PlayTime::kMaxFrameSeconds);
}

namespace {
const bool registered = [] {
  registerScript<PlayClock>();
  return true;
}();
}  // namespace

}  // namespace ll::game
