#pragma once
// A piece button of the track scene shows whether it answers taps: faint while waiting,
// pulsing while live, swinging away once retired.

#include "platform/base/math.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

// On a piece button (an object with a Button and an Image).
class PieceButtonHint final : public Script<PieceButtonHint> {
 public:
  static constexpr std::string_view kName = "PieceButtonHint";
  enum class Phase { Waiting, Live, Away, Gone };

  float waitingAlpha = 0.45f;  // alpha factor before the button first answers taps
  float pulse = 0.12f;         // how much larger at the top of each pulse
  float period = 0.9f;         // seconds of one pulse
  float awaySeconds = 1.5f;    // shrinking and fading once it no longer answers taps

  void start() override;
  void update() override;
  Phase phase() const { return phase_; }

 private:
  Phase phase_ = Phase::Waiting;
  Vec3 baseScale_{1, 1, 1};
  Color baseColor_;
  float clock_ = 0;
};

}  // namespace ll::game
