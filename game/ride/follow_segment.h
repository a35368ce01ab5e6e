#pragma once
// Keeps its object at the start of the track segment the target is in: at the segment length
// times the whole number of segments below the target. The ride's lane rig (the lane groups and
// the reset boxes, which the ride's scripts find once or by the first tag) rides along with the
// train this way, so one rig serves every segment the track grows.

#include "platform/scene/script_registry.h"

namespace ll::game {

class FollowSegment final : public Script<FollowSegment> {
 public:
  static constexpr std::string_view kName = "FollowSegment";

  ObjectRef Target;
  float SegmentLength = 60.8f;

  void update() override;
};

}  // namespace ll::game
