#pragma once
// Turns a picture to face the way its rigid body moves, a little at a time: the ride's train is
// pushed straight up and slid sideways by the lane walls, and this makes it follow the curve of
// the track instead of crabbing across.

#include "platform/scene/script_registry.h"

namespace ll::game {

class LeanWithMotion final : public Script<LeanWithMotion> {
 public:
  static constexpr std::string_view kName = "LeanWithMotion";
  static constexpr float kMinSpeed = 0.2f;  // units per second; slower than this, no new heading

  ObjectRef Picture;      // turned about z, relative to this object
  float MaxAngle = 35;    // degrees either way
  float TurnRate = 8;     // how quickly it catches up, per second
  float angle = 0;

  void update() override;
};

}  // namespace ll::game
