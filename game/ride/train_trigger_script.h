#pragma once
// On the ride's train: touching an obstacle (a partner tagged "Destroy") shows the pop-up
// that stops the ride. The ride goes on under it; nothing here hides it again.

#include "platform/scene/script_registry.h"

namespace ll::game {

class TrainTriggerScript final : public Script<TrainTriggerScript> {
 public:
  static constexpr std::string_view kName = "TrainTriggerScript";
  static constexpr std::string_view kObstacleTag = "Destroy";

  ObjectRef gameOverPopUp;

  void onTriggerEnter(BoxCollider& other) override;
};

}  // namespace ll::game
