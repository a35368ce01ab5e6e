#pragma once

#include "game/little_hands/play_time.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

// On the loading screen: applies the stored switches, and sends the child to the sleeping
// trains instead when the play time is over.
class PlayTimeGuard final : public Script<PlayTimeGuard> {
 public:
  static constexpr std::string_view kName = "PlayTimeGuard";
  static constexpr const char* kSleepingScene = "TrainsSleeping";
  void awake() override;
  void start() override { PlayTime::ensureClock(); }
};

}  // namespace ll::game
