#pragma once
// Keeps the ride's track growing: each time the partner named objName leaves this object's
// trigger, a copy of the segment template is placed 60.8 units above the last one.

#include <string>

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
};

}  // namespace ll::game
