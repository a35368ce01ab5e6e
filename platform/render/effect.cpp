/*
 * Plays or stops an object's particle emitter and audio source as one effect. Both components are
 * looked up on each call, and whichever exist are acted on.
 */
#include "platform/render/effect.h"

#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {
// Only warns; the callers carry on, and their null checks then leave nothing to do.
void warnIfBare(const GameObject& o, const ParticleEmitter* e, const AudioSource* a) {
  if (!e && !a) log::warning("\"" + o.name() + "\" is used as an effect but has no particle emitter or audio source");
}
}  // namespace

void playEffect(GameObject& effect) {
  auto* emitter = effect.get<ParticleEmitter>();
  auto* sound = effect.get<AudioSource>();
  warnIfBare(effect, emitter, sound);
  if (emitter) emitter->play();
  if (sound) sound->play();
}

void stopEffect(GameObject& effect) {
  auto* emitter = effect.get<ParticleEmitter>();
  auto* sound = effect.get<AudioSource>();
  warnIfBare(effect, emitter, sound);
  if (emitter) emitter->stop();
  if (sound) sound->stop();
}

}  // namespace ll
