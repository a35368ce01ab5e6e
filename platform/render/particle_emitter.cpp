#include "platform/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/world.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {


// Rate counts are rounded up when this close to a whole particle, so frame steps that add
// up to one second give exactly `rate` particles.
constexpr double kRateSlack = 1e-3;
// Particles per second the rate counts at most; the pool caps what is born anyway.
constexpr double kMaxRate = 1e6;
// A particle this close to the end of its life counts as dead (float steps of 1/60 s).
constexpr float kLifeSlack = 1e-5f;
// A step longer than this many looping cycles plays these cycles only.
constexpr int kMaxCyclesPerStep = 8;

void ensureStage() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  world::addStage(FrameStage::Animate, [](float dt) {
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
  rt_.started = true;  // an earlier play() is not repeated by playOnStart
  rt_.playing = true;
  rt_.cycleStart = true;
  rt_.cycleTime = 0;
  rt_.emitTime = 0;
  rt_.rateBorn = 0;
}

void ParticleEmitter::stop() { rt_.playing = false; }

void ParticleEmitter::clear() {
  for (std::size_t i = 0; i < rt_.live; ++i) rt_.pool[i].alive = false;
  rt_.live = 0;
}

float ParticleEmitter::random01() {
  // xorshift32: small, fast, and the same on every platform. The seed is mixed first so that
  // nearby seeds (1, 2, 3) do not start with nearby draws.
  if (rt_.rng == 0) {
    std::uint32_t h = seed + 0x9E3779B9u;
    h = (h ^ (h >> 16)) * 0x85EBCA6Bu;
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    h ^= h >> 16;
    rt_.rng = h != 0 ? h : 0x6D2B79F5u;
  }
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

void ParticleEmitter::burstsIn(double from, double to, bool fromIncluded) {
  for (const ParticleBurst& b : bursts)
    if ((fromIncluded ? b.time >= from : b.time > from) && b.time <= to) emit(b.count);
}

void ParticleEmitter::emitByRate(double seconds) {
  if (!(rate > 0) || !(seconds > 0)) return;  // NaN as well
  // Counted from the emission time as a whole, so no rounding piles up from frame to frame.
  rt_.emitTime += seconds;
  // A rate set in code may be anything; the count is kept in what a 64-bit counter holds.
  const double wanted = std::floor(std::min(static_cast<double>(rate), kMaxRate) * rt_.emitTime + kRateSlack);
  if (!(wanted < 1.8e19)) return;
  const auto due = static_cast<std::uint64_t>(wanted);
  if (due > rt_.rateBorn) {
    const std::uint64_t n = due - rt_.rateBorn;
    rt_.rateBorn = due;
    emit(static_cast<int>(std::min<std::uint64_t>(n, rt_.pool.size())));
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
  if (!rt_.started) {
    // The first step after the emitter first comes on: read here, so settings made after
    // adding the component still count.
    rt_.started = true;
    if (playOnStart) play();
  }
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
    double from = rt_.cycleTime;
    double to = from + dt;
    if (duration <= 0) {
      // No cycle to run: the bursts at 0 fire once.
      if (fromIncluded) burstsIn(0, 0, true);
      rt_.playing = false;
    } else if (!looping) {
      if (to >= duration) {
        to = duration;
        rt_.playing = false;
      }
      burstsIn(from, to, fromIncluded);
      emitByRate(to - from);
      rt_.cycleTime = to;
    } else {
      emitByRate(dt);
      bool included = fromIncluded;
      for (int cycles = 0; to >= duration && cycles < kMaxCyclesPerStep; ++cycles) {
        burstsIn(from, duration, included);
        to -= duration;
        from = 0;
        included = true;
      }
      to = std::fmod(to, static_cast<double>(duration));
      burstsIn(from, to, included);
      rt_.cycleTime = to;
    }
  }
  place();
}

}  // namespace ll
