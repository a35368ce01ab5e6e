#pragma once

#include <vector>

#include "platform/scene/script_registry.h"

namespace ll::game {

// On the ride: the same groups on the ride's train. When the chosen train has a stored look,
// `look` (the layered train that holds the groups) shows in place of the `plain`
// pictures, with the kept options; an index a group does not have leaves that group as the
// scene gave it. Without a stored look for the chosen train the plain picture stays. The
// chosen train is stored as the last one ridden ("LastTrainRidden").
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
