#include "platform/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/engine.h"
#include "platform/render/effect_readers.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {

// Scene files can name this component wherever it is linked in.
const bool kReadersRegistered = (registerEffectComponentReaders(), true);

// Rate counts are rounded up when this close to a whole particle, so float steps that add
// up to one second give exactly `rate` particles.
constexpr float kRateSlack = 1e-4f;
// A particle this close to the end of its life counts as dead (float steps of 1/60 s).
constexpr float kLifeSlack = 1e-5f;
// A step longer than this many looping cycles plays these cycles only.
constexpr int kMaxCyclesPerStep = 8;

void ensureStage() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine().addStage(FrameStage::Animate, [](float dt) {
    ParticleEmitter::forEachLive([dt](ParticleEmitter& e) { e.advance(dt); });
  });
}

Color lerpColor(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace

// Never freed: emitters on objects that outlive static destruction may still leave the set.
detail::LiveSet<ParticleEmitter>& ParticleEmitter::emitters() {
  static auto* set = new detail::LiveSet<ParticleEmitter>();
  return *set;
}

std::size_t ParticleEmitter::liveEmitterCount() { return emitters().size(); }

ParticleEmitter::~ParticleEmitter() {
  if (rt_.inSet) emitters().remove(*this);
}

void ParticleEmitter::onActiveChanged(bool on) {
  if (on == rt_.inSet) return;
  rt_.inSet = on;
  if (!on) {
    // A switched-off emitter shows nothing: its particles go with it.
    emitters().remove(*this);
    rt_.playing = false;
    clear();
    return;
  }
  ensureStage();
  emitters().add(*this);
  ensurePool();
  if (!rt_.everActive) {
    rt_.everActive = true;
    if (playOnStart) play();
  }
}

void ParticleEmitter::ensurePool() {
  const std::size_t cap = static_cast<std::size_t>(std::max(maxParticles, 0));
  if (rt_.pool.size() == cap) return;
  rt_.pool.resize(cap);
  rt_.live = std::min(rt_.live, cap);
}

void ParticleEmitter::play() {
  if (!isActiveAndEnabled()) return;  // a switched-off emitter ignores play, as it shows nothing
  ensurePool();
  rt_.everActive = true;  // a play before the first activation is not repeated by playOnStart
  rt_.playing = true;
  rt_.cycleStart = true;
  rt_.cycleTime = 0;
  rt_.rateCarry = 0;
}

void ParticleEmitter::stop() { rt_.playing = false; }

void ParticleEmitter::clear() {
  for (std::size_t i = 0; i < rt_.live; ++i) rt_.pool[i].alive = false;
  rt_.live = 0;
}

float ParticleEmitter::random01() {
  // xorshift32: small, fast, and the same on every platform.
  if (rt_.rng == 0) rt_.rng = seed != 0 ? seed : 0x9E3779B9u;
  std::uint32_t x = rt_.rng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  rt_.rng = x;
  return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);  // [0, 1)
}

void ParticleEmitter::emit(int count) {
  const WorldTransform w = object().world();
  for (int n = 0; n < count && rt_.live < rt_.pool.size(); ++n) {
    Particle& p = rt_.pool[rt_.live++];
    ++rt_.born;
    const float angle = (direction + (random01() - 0.5f) * spread) * kDegToRad;
    const float speed = startSpeed + (random01() * 2 - 1) * speedJitter;
    Vec2 v{std::cos(angle) * speed, std::sin(angle) * speed};
    Vec3 at;
    if (radius > 0) {
      const float r = radius * std::sqrt(random01());
      const float a = random01() * 360.0f * kDegToRad;
      at = {std::cos(a) * r, std::sin(a) * r, 0};
    }
    if (worldSpace) {
      const float c = std::cos(w.rotation.z * kDegToRad), s = std::sin(w.rotation.z * kDegToRad);
      v = {c * v.x - s * v.y, s * v.x + c * v.y};
      at = w.apply(at);
    }
    p.alive = true;
    p.simPosition = at;
    p.velocity = v;
    p.age = 0;
    p.lifetime = lifetime;
    p.rotation = randomRotation ? random01() * 360.0f : 0.0f;
    p.spin = spin * (random01() < 0.5f ? -1.0f : 1.0f);
    p.size = startSize;
    p.color = startColor;
  }
}

void ParticleEmitter::emitOverSpan(float from, float to, bool fromIncluded) {
  for (const ParticleBurst& b : bursts)
    if ((fromIncluded ? b.time >= from : b.time > from) && b.time <= to) emit(b.count);
  if (rate > 0 && to > from) {
    rt_.rateCarry += rate * (to - from);
    const float whole = std::floor(rt_.rateCarry + kRateSlack);
    rt_.rateCarry = std::max(0.0f, rt_.rateCarry - whole);
    emit(static_cast<int>(whole));
  }
}

void ParticleEmitter::place() {
  if (worldSpace) {
    for (std::size_t i = 0; i < rt_.live; ++i) rt_.pool[i].position = rt_.pool[i].simPosition;
    return;
  }
  const WorldTransform w = object().world();
  for (std::size_t i = 0; i < rt_.live; ++i) rt_.pool[i].position = w.apply(rt_.pool[i].simPosition);
}

void ParticleEmitter::advance(float dt) {
  ensurePool();
  dt = std::max(dt, 0.0f);

  // Age the live ones; the dead swap out so the live stay at the front.
  for (std::size_t i = 0; i < rt_.live;) {
    Particle& p = rt_.pool[i];
    p.age += dt;
    if (p.age >= p.lifetime - kLifeSlack) {
      p.alive = false;
      std::swap(p, rt_.pool[--rt_.live]);
      continue;
    }
    p.velocity = p.velocity + gravity * dt;
    p.simPosition = p.simPosition + Vec3{p.velocity.x * dt, p.velocity.y * dt, 0};
    p.rotation += p.spin * dt;
    const float f = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    p.size = lerp(startSize, endSize, f);
    p.color = lerpColor(startColor, endColor, f);
    ++i;
  }

  if (rt_.playing) {
    const bool fromIncluded = rt_.cycleStart;
    rt_.cycleStart = false;
    float from = rt_.cycleTime;
    float to = from + dt;
    if (duration <= 0) {
      // No cycle to run: the bursts at 0 fire once.
      emitOverSpan(0, 0, fromIncluded);
      rt_.playing = false;
    } else if (!looping) {
      if (to >= duration) {
        to = duration;
        rt_.playing = false;
      }
      emitOverSpan(from, to, fromIncluded);
      rt_.cycleTime = to;
    } else {
      bool included = fromIncluded;
      for (int cycles = 0; to >= duration && cycles < kMaxCyclesPerStep; ++cycles) {
        emitOverSpan(from, duration, included);
        to -= duration;
        from = 0;
        included = true;
      }
      to = std::fmod(to, duration);
      emitOverSpan(from, to, included);
      rt_.cycleTime = to;
    }
  }
  place();
}

}  // namespace ll
