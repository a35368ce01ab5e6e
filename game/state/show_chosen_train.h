#pragma once

#include "platform/scene/script_registry.h"

namespace ll::game {

// On a train holder: shows the chosen train's child and hides the others when the scene starts,
// for scenes that only show the train (the track, the ride).
class ShowChosenTrain final : public Script<ShowChosenTrain> {
 public:
  static constexpr std::string_view kName = "ShowChosenTrain";
  void awake() override;
};

}  // namespace ll::game
