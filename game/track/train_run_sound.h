#pragma once
// The track's train is heard while it runs: a whistle as it sets off, its engine while moving,
// a sigh as it halts.

#include "platform/audio/audio_source.h"
#include "platform/render/animation_player.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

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
