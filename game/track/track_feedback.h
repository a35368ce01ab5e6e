#pragma once
// The track scene's feedback, apart from its controller: a piece button shows whether it
// answers taps (faint while waiting, pulsing while live, swinging away once retired), a track
// piece sounds on every turn and celebrates when it lines up, and the train is heard while it
// runs (a whistle as it sets off, its engine while moving, a sigh as it halts).

#include "platform/audio/audio_source.h"
#include "platform/render/animation_player.h"
#include "platform/render/ui.h"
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

// On the object whose AnimationPlayer moves the train.
class TrainRunSound final : public Script<TrainRunSound> {
 public:
  static constexpr std::string_view kName = "TrainRunSound";

  Ref<AudioSource> engineSound;  // a looping clip, played while the train moves
  SoundName whistle;             // as it sets off
  SoundName halt;                // as it stops
  Ref<AnimationPlayer> bob;      // a little ride motion, on only while moving

  void update() override;
  bool running() const { return running_; }

 private:
  bool running_ = false;
};

}  // namespace ll::game
