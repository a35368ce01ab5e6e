#pragma once
// Effect objects: a scene object carrying a particle emitter and an audio source. Scripts
// play and stop the pair through these helpers, always the emitter first, then the sound.

namespace ll {

class GameObject;

// Starts the object's particle emitter, then its audio source. Either may be missing; an
// object with neither is a fault of the scene data and is warned about.
void playEffect(GameObject& effect);
// Stops the emitter (live particles finish), then the audio source.
void stopEffect(GameObject& effect);

}  // namespace ll
