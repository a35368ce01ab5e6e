#pragma once
// The counting engine press: presses begun since the last piston swing are counted in a counter
// shared by every machineScript; the press whose end finds it at exactly 3 sets it back to 0
// and starts the piston swing, six tweens that never stop.

#include "game/assembly/engine_press.h"
#include "platform/loop/run_state.h"

namespace ll::game {

class machineScript final : public EnginePressScript<machineScript> {
 public:
  static constexpr std::string_view kName = "machineScript";
  static constexpr int kPressesToSwing = 3;
  static constexpr float kSwingAngle = -82.0f;   // degrees, local z of the swinging pistons
  static constexpr float kSwingSeconds = 1.0f;   // each way
  static constexpr float kPumpY = -0.43f;        // local y of the pumping pistons
  static constexpr float kPumpSeconds = 0.8f;    // each way

  // Run-long: presses begun since the last swing started. The engine scene's controller sets
  // it back to 0 on each visit, so the swing always comes at that visit's third press.
  static inline RunValue<int> count{"machineScript.count", 0};

  ObjectRef Pistom, Pistom1, Pistom2;     // swung by rotation
  ObjectRef pistomR, pistomR1, pistomR2;  // moved up and down

 protected:
  void pressBegun() override { ++count; }
  void pressEnded() override;

 private:
  void startPistonSwing();
};

}  // namespace ll::game
