#pragma once
// Scene-file readers of the render module: the animation player, the particle emitter and the
// audio source, and the drawn parts. The scene loader registers them through
// setUpEngine (platform/host/set_up.cpp); calling these again is harmless.

namespace ll {

void registerEffectComponentReaders();
// Sprite, Canvas, Image, Text and Button (ui_reader.cpp). A later registration of a name
// replaces the earlier one, so calling this again only makes the readers afresh.
void registerRenderComponentReaders();

namespace detail {
void registerAnimationPlayerReader();   // animation_reader.cpp
void registerParticleEmitterReader();   // particle_reader.cpp
}  // namespace detail

}  // namespace ll
