// Scene-file reader for the particle emitter: every setting by its member name, with the
// limits that keep a child's screen sane (a bounded pool, positive lifetimes and cycles).

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/render/effect_readers.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/scene_limits.h"

namespace ll::detail {

namespace {

using nlohmann::json;

// The largest pool a scene file may ask for.
constexpr int kMaxPoolSize = 2000;
// The largest values a scene file may give (seconds, particles per second, units per second and
// per second squared, units, degrees and degrees per second).
constexpr float kMaxSeconds = 3600;
// At the longest cycle this allows 10'000 x 3600 = 36,000,000 particles asked for in one cycle,
// which still fits an int.
constexpr float kMaxRate = 10'000;
constexpr float kMaxSpeed = 1000;
constexpr float kMaxDistance = 1000;
constexpr float kMaxDegrees = 100'000;

// Zero passes. NaN < 0 is false, so the sign test alone would let NaN through; the finite test
// stops it, and infinity as well.
void requireNonNegative(ReadContext& ctx, std::string_view field, float value) {
  if (!std::isfinite(value) || value < 0) ctx.error(field, "expected a number of 0 or more");
}

// Appends the listed bursts to e in file order. Times are compared with e.duration, so duration
// must be read before this runs. A missing list adds nothing; an entry that fails a check is
// reported and still appended.
void readBursts(ReadContext& ctx, ParticleEmitter& e) {
  const json* list = ctx.take("bursts");
  if (!list) return;
  if (!list->is_array()) {
    ctx.error("bursts", "expected a list of {\"time\": seconds, \"count\": particles}");
    return;
  }
  // Checked before the loop, so an oversized list is refused whole instead of being cut short.
  if (list->size() > kMaxParticleBursts) {
    ctx.error("bursts", "more than " + std::to_string(kMaxParticleBursts) + " bursts in one emitter");
    return;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string field = "bursts[" + std::to_string(i) + "]";
    // The nested context is named by a zero-based index, so the third entry is bursts[2].
    ReadContext b = ctx.nested(field, (*list)[i]);
    ParticleBurst burst;
    b.read("time", burst.time);
    b.read("count", burst.count);
    b.finish();
    // Both ends count: with a duration of 1.0, times 0 and 1.0 pass and 1.5 is an error.
    if (!std::isfinite(burst.time) || burst.time < 0 || burst.time > e.duration)
      b.error("time", "expected seconds within the cycle, 0 ... duration");
    if (burst.count < 0) b.error("count", "expected 0 or more particles");
    e.bursts.push_back(burst);
  }
}

}  // namespace

// The registered function starts from the emitter's defaults, reads the settings, then checks
// them. A failed check does not return early, so one pass can report several mistakes, and the
// emitter is returned even then.
void registerParticleEmitterReader() {
  registerComponentReader("ParticleEmitter", [](ReadContext& ctx) -> std::unique_ptr<Component> {
    auto e = std::make_unique<ParticleEmitter>();
    ctx.read("duration", e->duration);
    ctx.read("looping", e->looping);
    ctx.read("playOnStart", e->playOnStart);
    ctx.read("rate", e->rate);
    ctx.read("maxParticles", e->maxParticles);
    ctx.read("lifetime", e->lifetime);
    ctx.read("startSpeed", e->startSpeed);
    ctx.read("speedJitter", e->speedJitter);
    ctx.read("direction", e->direction);
    ctx.read("spread", e->spread);
    ctx.read("radius", e->radius);
    ctx.read("gravity", e->gravity);
    ctx.read("startSize", e->startSize);
    ctx.read("endSize", e->endSize);
    ctx.read("startColor", e->startColor);
    ctx.read("endColor", e->endColor);
    ctx.read("randomRotation", e->randomRotation);
    ctx.read("spin", e->spin);
    ctx.readImage("image", e->image);
    ctx.read("sortingOrder", e->sortingOrder);
    ctx.read("worldSpace", e->worldSpace);
    // Read through a signed int so a negative number can be seen and refused; cast straight to the
    // unsigned field, -1 would become 4294967295.
    int seed = static_cast<int>(e->seed);
    ctx.read("seed", seed);
    if (seed < 0) ctx.error("seed", "expected 0 or more");
    else e->seed = static_cast<std::uint32_t>(seed);
    readBursts(ctx, *e);

    // Strictly above 0: the range checks further down name 0 as their lower bound, so these two
    // tests are what rule it out.
    if (!std::isfinite(e->duration) || e->duration <= 0) ctx.error("duration", "expected seconds above 0");
    if (!std::isfinite(e->lifetime) || e->lifetime <= 0) ctx.error("lifetime", "expected seconds above 0");
    // Only a count in range is charged against kMaxSceneParticles. A count of 0 or 2001 is
    // reported and charges nothing, and a negative one does not reach the cast to size_t.
    if (e->maxParticles < 1 || e->maxParticles > kMaxPoolSize)
      ctx.error("maxParticles", "expected 1 ... " + std::to_string(kMaxPoolSize));
    else
      ctx.spend("maxParticles", "particles in emitter pools", static_cast<std::size_t>(e->maxParticles),
                kMaxSceneParticles);
    requireNonNegative(ctx, "rate", e->rate);
    requireNonNegative(ctx, "speedJitter", e->speedJitter);
    requireNonNegative(ctx, "radius", e->radius);
    requireNonNegative(ctx, "startSize", e->startSize);
    requireNonNegative(ctx, "endSize", e->endSize);
    // Upper limits far past any effect, so positions and counts stay finite.
    ctx.within("duration", e->duration, 0, kMaxSeconds);
    ctx.within("lifetime", e->lifetime, 0, kMaxSeconds);
    ctx.within("rate", e->rate, 0, kMaxRate);
    // Speed and gravity may have either sign, unlike sizes and radius: a startSpeed of -5 is
    // accepted.
    ctx.within("startSpeed", e->startSpeed, -kMaxSpeed, kMaxSpeed);
    ctx.within("speedJitter", e->speedJitter, 0, kMaxSpeed);
    ctx.within("gravity", e->gravity, -kMaxSpeed, kMaxSpeed);
    ctx.within("radius", e->radius, 0, kMaxDistance);
    ctx.within("startSize", e->startSize, 0, kMaxDistance);
    ctx.within("endSize", e->endSize, 0, kMaxDistance);
    ctx.within("direction", e->direction, -kMaxDegrees, kMaxDegrees);
    ctx.within("spin", e->spin, -kMaxDegrees, kMaxDegrees);
    if (!std::isfinite(e->spread) || e->spread < 0 || e->spread > 360) ctx.error("spread", "expected degrees, 0 ... 360");
    return e;
  });
}

}  // namespace ll::detail
