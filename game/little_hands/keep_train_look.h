#pragma once

#include <vector>

#include "platform/scene/script_registry.h"

namespace ll::game {

// In the decoration scene: groups per train, in train order (train i + 1 at index i). `keep`,
// run by the next buttons, stores the chosen train's options on show as its look; leaving any
// other way (the home button, the back key) keeps the look stored before.
class KeepTrainLook final : public Script<KeepTrainLook> {
 public:
  static constexpr std::string_view kName = "KeepTrainLook";
  std::vector<ObjectRef> colourGroups;
  std::vector<ObjectRef> tyreGroups;
  std::vector<ObjectRef> decalGroups;

  void keep();
};

}  // namespace ll::game
