#pragma once
// Scene-file readers of the render module: the animation player, the particle emitter and the
// audio source, and the drawn parts. The scene loader registers them through
// registerModuleComponentReaders; calling these again is harmless.

namespace ll {

void registerEffectComponentReaders();
// Sprite, Canvas, Image, Text and Button (ui_reader.cpp); safe to call more than once.
void registerRenderComponentReaders();

namespace detail {
void registerAnimationPlayerReader();   // animation_reader.cpp
void registerParticleEmitterReader();   // particle_reader.cpp
}  // namespace detail

}  // namespace ll
