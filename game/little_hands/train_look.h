#pragma once
// "Your own train": the colour, tyres and decals the child chose in the decoration scene are
// what the train wears afterwards. KeepTrainLook (in the decoration scene) keeps the options
// on show in run-long values; WearTrainLook (on the ride) shows them on the ride's train.
// Each option is a group whose shown child is the option; -1 is none shown.

#include "platform/loop/run_state.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class TrainLook {
 public:
  TrainLook() = delete;
  // The train the look belongs to (1 ... 4), 0 before any was decorated in this run.
  static inline RunValue<int> train{"TrainLook.train", 0};
  static inline RunValue<int> colour{"TrainLook.colour", -1};
  static inline RunValue<int> tyres{"TrainLook.tyres", -1};
  static inline RunValue<int> decals{"TrainLook.decals", -1};
};

// The index of the first active child of a group, -1 when none is.
int shownChild(const GameObject& group);

}  // namespace ll::game
