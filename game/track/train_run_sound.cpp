/*
 * Polls the animation player on its own object and, when that starts or stops playing, switches
 * the engine loop, the one-shot sounds and the ride motion together.
 */
#include "game/track/train_run_sound.h"

#include "platform/scene/game_object.h"

namespace ll::game {

void TrainRunSound::update() {
  const AnimationPlayer* player = object().get<AnimationPlayer>();
  const bool moving = player && player->isActiveAndEnabled() && player->isPlaying();
  if (moving == running_) return;
  running_ = moving;
  AudioSource* src = engineSound.get();
  if (moving) {
    if (src) {
      src->play();
      if (!whistle.name.empty()) src->playOneShot(whistle);
    }
  } else if (src) {
    src->stop();
    if (!halt.name.empty()) src->playOneShot(halt);
  }
  // Kept apart from the sound source, so a train without engineSound still bobs; until the first
  // start this script leaves bob as it was.
  if (AnimationPlayer* b = bob.get()) b->setEnabled(moving);
}

namespace {
const bool registered = [] {
  registerScript<TrainRunSound>()
      .field("engineSound", &TrainRunSound::engineSound)
      .field("whistle", &TrainRunSound::whistle)
      .field("halt", &TrainRunSound::halt)
      .field("bob", &TrainRunSound::bob);
  return true;
}();
}  // namespace

}  // namespace ll::game
