#pragma once
// The chosen train as the building scenes address it: child carColorrr - 1 of a holder of the
// four trains. A scene opened before any train was chosen (0) or with a value outside 1 ... 4
// shows train 1 instead of reaching outside the holder.

#include "platform/scene/script_registry.h"

namespace ll::game {

inline constexpr int kTrainCount = 4;

// Index 0 ... 3 of the chosen train's child in a holder.
int chosenTrainIndex();

// On a train holder: shows the chosen train's child and hides the others when the scene starts,
// for scenes that only show the train (the track, the ride).
class ShowChosenTrain final : public Script<ShowChosenTrain> {
 public:
  static constexpr std::string_view kName = "ShowChosenTrain";
  void awake() override;
};

}  // namespace ll::game
