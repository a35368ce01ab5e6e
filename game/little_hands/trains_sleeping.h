#pragma once

#include "platform/scene/script_registry.h"

namespace ll::game {

class ParentalGate;

// The sleeping screen: its button asks the gate; a grown-up's right answer starts a new spell of
// play and goes on to the scene the child was on the way to.
class TrainsSleeping final : public Script<TrainsSleeping> {
 public:
  static constexpr std::string_view kName = "TrainsSleeping";
  Ref<ParentalGate> gate;
  void start() override;
  void WakeUp();
};

}  // namespace ll::game
