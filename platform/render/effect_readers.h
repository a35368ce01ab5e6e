#pragma once
// Scene-file readers for the animation player, the particle emitter and the audio source.
// They register themselves whenever one of those components is linked in; a loader that
// must know them regardless can call this (it is safe to call more than once).

namespace ll {

void registerEffectComponentReaders();

namespace detail {
void registerAnimationPlayerReader();   // animation_reader.cpp
void registerParticleEmitterReader();   // particle_reader.cpp
void registerAudioSourceReader();       // platform/audio/audio_source_reader.cpp
}  // namespace detail

}  // namespace ll
