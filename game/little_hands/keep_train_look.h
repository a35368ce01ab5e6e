#pragma once

#include <vector>

#include "platform/scene/script_registry.h"

namespace ll::game {

// In the decoration scene: groups per train, in train order (train i + 1 at index i).
class KeepTrainLook final : public Script<KeepTrainLook> {
 public:
  static constexpr std::string_view kName = "KeepTrainLook";
  std::vector<ObjectRef> colourGroups;
  std::vector<ObjectRef> tyreGroups;
  std::vector<ObjectRef> decalGroups;

  // Every frame, so what is kept is what showed as the scene was left, however it was left
  // (not as it goes: its objects may be gone by then).
  void update() override;
};

}  // namespace ll::game
