#pragma once
// The particle emitter: bursts and a steady rate of short-lived particles that fly off in a
// spread around a direction, fall under gravity, and grow and fade over their life. Particles
// live in a fixed pool (no allocation while playing); random draws are seeded per emitter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

namespace detail {
template <class T>
class LiveSet;
template <class T>
class StagedLiveSet;
}

// One particle, as the renderer reads it.
struct Particle {
  bool alive = false;
  Vec3 position;       // world position, for drawing
  float size = 0;      // world units across
  Color color;
  float rotation = 0;  // degrees about z
  // Simulation state.
  Vec3 simPosition;    // in world space, or in the emitter's own space when simulating locally
  Vec2 velocity;       // units per second in the same space
  float age = 0;
  float lifetime = 0;
  float spin = 0;      // degrees per second
};

struct ParticleBurst {
  float time = 0;  // seconds into the emission cycle, within 0 ... duration
  int count = 0;
};

class ParticleEmitter final : public ComponentOf<ParticleEmitter> {
 public:
  // --- Emission ---
  float duration = 1.0f;       // seconds of one emission cycle
  bool looping = false;        // cycles repeat until stop()
  bool playOnStart = false;    // plays from the first frame it is active and enabled
  float rate = 0;              // particles per second, spread evenly over the cycle
  std::vector<ParticleBurst> bursts;
  int maxParticles = 64;       // the pool size; further particles are not born
  // --- Each particle ---
  float lifetime = 1.0f;       // seconds
  float startSpeed = 2.0f;     // units per second
  float speedJitter = 0;       // up to this much faster or slower, at random
  float direction = 90;        // degrees in the emitter's space; 0 is +x, 90 is up
  float spread = 30;           // full angle of the cone, in degrees, around `direction`
  float radius = 0;            // born at a random point within this circle around the emitter
  Vec2 gravity{0, 0};          // units per second squared, in the simulation space
  float startSize = 0.3f, endSize = 0.3f;  // world units, over the life
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  bool randomRotation = false; // born turned at random
  float spin = 0;              // degrees per second, either way at random
  // --- Look ---
  std::string image;           // picture asset name
  int sortingOrder = 20;       // the effects band
  bool worldSpace = true;      // live particles stay where they were born when the emitter moves
  std::uint32_t seed = 1;      // the same seed gives the same particles

  ParticleEmitter() = default;
  ParticleEmitter(const ParticleEmitter& other) = default;
  ~ParticleEmitter() override;

  std::string_view typeName() const override { return "ParticleEmitter"; }

  // Starts an emission cycle from its beginning (a running one starts over; live particles
  // stay). Ignored while the emitter is not active and enabled.
  void play();
  // No more particles are born; live ones finish their lives.
  void stop();
  // Removes every live particle at once.
  void clear();
  // Emitting: between play() and stop() or the end of a cycle that does not loop.
  bool isPlaying() const { return rt_.playing; }

  // The pool; live particles are the first liveCount() entries and have `alive` set.
  const std::vector<Particle>& particles() const { return rt_.pool; }
  std::size_t liveCount() const { return rt_.live; }
  // Particles born since this emitter was made (the pool cap counts against it).
  std::uint64_t bornCount() const { return rt_.born; }

  // Moves the particles on by dt seconds and gives birth to the ones due.
  void advance(float dt);

  // Every emitter that advances each frame (active and enabled ones), for the renderer.
  template <class Fn>
  static void forEachLive(Fn&& fn);
  static std::size_t liveEmitterCount();

 protected:
  void onActiveChanged(bool nowActiveAndEnabled) override;

 private:
  friend class detail::LiveSet<ParticleEmitter>;
  static detail::StagedLiveSet<ParticleEmitter>& emitters();

  void ensurePool();
  void burstsIn(double from, double to, bool fromIncluded);
  void emitByRate(double seconds);
  void emit(int count);
  void place();
  float random01();

  // What a playing emitter has now. A copy of an emitter (instantiate) starts with none of it.
  struct Runtime {
    std::vector<Particle> pool;
    std::size_t live = 0;
    std::uint64_t born = 0;
    bool playing = false;
    bool cycleStart = false;  // bursts at the current cycle time have not fired yet
    bool started = false;  // playOnStart has been looked at
    double cycleTime = 0;     // seconds into the current cycle
    double emitTime = 0;      // seconds of emission since play(), for the rate
    std::uint64_t rateBorn = 0;  // particles the rate has asked for since play()
    std::uint32_t rng = 0;  // 0 until the first draw seeds it

    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) = delete;
  };
  Runtime rt_;
  std::size_t liveSlot_ = 0;
};

}  // namespace ll

#include "platform/loop/staged_live_set.h"

template <class Fn>
void ll::ParticleEmitter::forEachLive(Fn&& fn) {
  emitters().members().forEach(fn);
}
