/*
 * Registers the animation, particle and audio readers on the first call; a static flag makes later
 * calls return at once.
 */
#include "platform/render/effect_readers.h"

#include "platform/audio/audio_source.h"

namespace ll {

void registerEffectComponentReaders() {
  static bool done = false;
  if (done) return;
  done = true;
  detail::registerAnimationPlayerReader();
  detail::registerParticleEmitterReader();
  detail::registerAudioSourceReader();
}

}  // namespace ll
