#pragma once
// A track piece sounds on every turn and celebrates when it lines up.

#include "platform/audio/audio_source.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

// On a track piece: sounds each change of its world z angle, and plays the lined-up effect (an
// effect object: particles, then its sound) when the angle comes to 0.
class TrackPieceFeedback final : public Script<TrackPieceFeedback> {
 public:
  static constexpr std::string_view kName = "TrackPieceFeedback";
  static constexpr float kLinedUpTolerance = 0.01f;  // degrees

  SoundName turnSound;    // played on the piece's own AudioSource
  ObjectRef linedUpEffect;

  void start() override;
  void update() override;

 private:
  float last_ = 0;
};

}  // namespace ll::game
