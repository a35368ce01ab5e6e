#pragma once
// "Your own train": the colour, tyres and decals the child chose in the decoration scene are
// what the train wears afterwards. KeepTrainLook (in the decoration scene) keeps the options
// on show in run-long values; WearTrainLook (on the ride) shows them on the ride's train.
// Each option is a group whose shown child is the option; -1 is none shown.

#include <vector>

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

// On the ride: the same groups on the ride's train. When the kept look belongs to the chosen
// train, `look` (the layered train that holds the groups) shows in place of the `plain`
// pictures, with the kept options; an index a group does not have leaves that group as the
// scene gave it. Without a kept look for the chosen train the plain picture stays.
class WearTrainLook final : public Script<WearTrainLook> {
 public:
  static constexpr std::string_view kName = "WearTrainLook";
  std::vector<ObjectRef> colourGroups;
  std::vector<ObjectRef> tyreGroups;
  std::vector<ObjectRef> decalGroups;
  ObjectRef look;
  std::vector<ObjectRef> plain;

  void start() override;
};

}  // namespace ll::game
