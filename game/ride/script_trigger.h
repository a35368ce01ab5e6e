#pragma once
// Keeps the ride's track growing: each time this object (the train) leaves a partner named
// objName (a segment's marker), a copy of the segment template is placed 60.8 units above the
// last one. A marker counts once however many of the train's colliders leave it.

#include <string>
#include <vector>

#include "platform/scene/script_registry.h"

namespace ll::game {

class ScriptTrigger final : public Script<ScriptTrigger> {
 public:
  static constexpr std::string_view kName = "ScriptTrigger";
  static constexpr float kSegmentStep = 60.8f;  // units between two segments

  std::string objName;
  float Y = 0;  // height of the last segment placed by this script
  ObjectRef ColliderForInstantiate;

  void onTriggerExit(BoxCollider& other) override;

 private:
  std::vector<ObjectRef> passed_;  // the markers left so far that are still in the scene
};

}  // namespace ll::game
