#pragma once
// A decoration that spins about z without end, one full turn per `duration` seconds of game
// time (the sun's rays, wheels, gears). Each time the script is enabled a turn starts from the
// object's current angle; it stops with the object, and with game time.

#include "platform/scene/script_registry.h"

namespace ll::game {

class Rotate360 final : public Script<Rotate360> {
 public:
  static constexpr std::string_view kName = "Rotate360";

  float duration = 1.0f;  // seconds per turn; 0 or less does not spin

  void onEnable() override;

 private:
  Routine turns(float d);
};

}  // namespace ll::game
