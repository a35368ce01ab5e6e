#pragma once
// The selection's small stars: a train that has been finished wears one. A train n counts as
// finished once the stored progress ("LevelPassed", or the "PreviousLevel" the selection keeps)
// has reached n: a train can only be played once the one before it was finished.

#include <vector>

#include "platform/scene/script_registry.h"

namespace ll::game {

class FinishedTrainStars final : public Script<FinishedTrainStars> {
 public:
  static constexpr std::string_view kName = "FinishedTrainStars";

  // Star i belongs to train i + 1; shown only while that train is finished.
  std::vector<ObjectRef> stars;

  void start() override;

  // How many trains (from the first) are finished, by the stored values; a value outside
  // 0 ... trains counts as none.
  static int finishedTrains(int levelPassed, int previousLevel, int trains);
};

}  // namespace ll::game
