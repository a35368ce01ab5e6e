// Particle emitters: bursts and rates give the counts asked for, particles die at the end of
// their lives, the pool caps them, stop lets them finish, and the same seed repeats exactly.
#include "platform/render/particle_emitter.h"

#include <cmath>
#include <limits>

#include "support/engine_fixture.h"

namespace ll::test {
namespace {

// The frame counts below rest on a step of 1/60 s, so host.frames(30) is half a second. Limits are
// checked a frame or more to either side, so float rounding in the summed steps cannot decide a
// result.
class Particles : public EngineFixture {
 protected:
  // An emitter that makes nothing until told, with particles that live long.
  ParticleEmitter& emitter(GameObject& o) {
    auto& e = o.addComponent<ParticleEmitter>();
    // Ten seconds outlasts the longest run here, about two seconds, so liveCount() equals the
    // births unless a test shortens the life, clears the emitter or switches it off.
    e.lifetime = 10;
    e.maxParticles = 500;
    return e;
  }
};

TEST_F(Particles, BurstsFireTheirCountWhenTheCycleReachesTheirTime) {
  auto& e = emitter(make("fx"));
  e.bursts = {{0, 5}, {0.5f, 3}};
  e.play();
  host.frame();
  EXPECT_EQ(e.liveCount(), 5u) << "the burst at 0 comes in the frame of play()";
  // 29 frames in total is at most 0.483 s, short of the burst at 0.5; the three frames after it
  // reach at least 0.517 s.
  host.frames(28);
  EXPECT_EQ(e.liveCount(), 5u);
  host.frames(3);
  EXPECT_EQ(e.liveCount(), 8u);
  host.frames(60);
  EXPECT_EQ(e.liveCount(), 8u) << "a cycle that does not loop fires each burst once";
  EXPECT_FALSE(e.isPlaying());

  // Looping, in steps that end exactly on the burst times: each fires once per cycle.
  auto& loop = emitter(make("loop"));
  loop.looping = true;
  loop.bursts = {{0, 1}, {0.5f, 10}};
  loop.play();
  // 0.25 and 0.5 are exact in binary, so the eight steps land on the burst times and end at
  // exactly 2.0 s. A burst on a boundary must count for one side only: a double count or a skip
  // would change the total of 23.
  for (int i = 0; i < 8; ++i) loop.advance(0.25f);
  EXPECT_EQ(loop.bornCount(), 1u + 10 + 1 + 10 + 1) << "two cycles, and the burst at 0 of the third";
}

TEST_F(Particles, ARateGivesThatManyParticlesPerSecondAndLoopingKeepsItGoing) {
  struct Case {
    bool looping;
    int frames;
    std::uint64_t born;
  };
  // One cycle is one second, so without looping 120 frames still give 30. The last case is 0.25 s
  // * 30 = 7.5, and only the 7 whole particles are born.
  const Case cases[] = {{false, 60, 30}, {false, 120, 30}, {true, 60, 30}, {true, 120, 60}, {true, 15, 7}};
  for (const Case& c : cases) {
    host.restart();
    auto& e = emitter(make("fx"));
    e.rate = 30;
    e.looping = c.looping;
    e.play();
    host.frames(c.frames);
    EXPECT_EQ(e.bornCount(), c.born) << (c.looping ? "looping" : "once") << " after " << c.frames << " frames";
  }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifeAfterGrowingAndFadingAlongIt) {
  auto& e = emitter(make("fx"));
  e.lifetime = 0.5f;
  e.bursts = {{0, 4}};
  e.startSize = 0.2f;
  e.endSize = 0.6f;
  e.startColor = {1, 1, 1, 1};
  e.endColor = {1, 0, 0, 0};
  e.play();
  host.frames(16);  // 0.25 s after birth (born in frame 1)
  ASSERT_EQ(e.liveCount(), 4u);
  const Particle& p = e.particles()[0];
  EXPECT_TRUE(p.alive);
  // Halfway through the 0.5 s life: 0.2 + 0.5 * (0.6 - 0.2) = 0.4, and green and alpha are halfway
  // from 1 to 0.
  EXPECT_NEAR(p.size, 0.4f, 1e-4);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-4);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4);
  // Frame 30 makes the age 29/60 = 0.483 s, still alive; two more make it 31/60 = 0.517 s, passing
  // over the frame where age and life are equal.
  host.frames(14);
  EXPECT_EQ(e.liveCount(), 4u);
  host.frames(2);
  EXPECT_EQ(e.liveCount(), 0u);
  // Dead particles keep their slots in particles(), so a reader has to check alive.
  for (const Particle& q : e.particles()) EXPECT_FALSE(q.alive);
}

TEST_F(Particles, ThePoolCapsLiveParticlesWithoutGrowing) {
  auto& e = emitter(make("fx"));
  e.maxParticles = 10;
  e.bursts = {{0, 50}};
  e.rate = 100;
  e.looping = true;
  e.play();
  host.frame();
  // Taken after the first frame, once the pool has its storage; a later reallocation would show as
  // a different address.
  const Particle* pool = e.particles().data();
  host.frames(120);
  EXPECT_EQ(e.liveCount(), 10u);
  EXPECT_EQ(e.bornCount(), 10u) << "particles past the cap are never born";
  EXPECT_EQ(e.particles().size(), 10u);
  EXPECT_EQ(e.particles().data(), pool) << "the pool is not reallocated while playing";
}

TEST_F(Particles, StopEndsBirthsAndLetsLiveParticlesFinishWhileClearRemovesThem) {
  auto& e = emitter(make("fx"));
  e.lifetime = 1;
  e.rate = 20;
  e.looping = true;
  e.play();
  host.frames(30);
  e.stop();
  EXPECT_FALSE(e.isPlaying());
  const auto born = e.bornCount();
  const auto live = e.liveCount();
  // At 20 per second the first birth comes around frame 3, so at frame 60 the oldest is about
  // 57/60 s old. By frame 91 even one born in frame 30 has passed its second.
  host.frames(30);
  EXPECT_EQ(e.bornCount(), born);
  EXPECT_EQ(e.liveCount(), live) << "all younger than their one-second life";
  host.frames(31);
  EXPECT_EQ(e.liveCount(), 0u);

  e.play();
  host.frames(30);
  EXPECT_GT(e.liveCount(), 0u);
  e.clear();
  EXPECT_EQ(e.liveCount(), 0u);
  EXPECT_TRUE(e.isPlaying()) << "clear takes the particles, not the emission";
}

TEST_F(Particles, PlayDuringACycleStartsItOverSoEveryTapGetsItsBurst) {
  auto& e = emitter(make("fx"));
  e.bursts = {{0, 6}};
  // Longer than the ten frames before the second play(), so that call interrupts a running cycle.
  // The first six particles stay, giving 6 + 6.
  e.duration = 2;
  e.play();
  host.frames(10);
  e.play();
  host.frame();
  EXPECT_EQ(e.liveCount(), 12u);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticlesAndAnotherSeedOthers) {
  auto setup = [this](const std::string& name, std::uint32_t seed) -> ParticleEmitter& {
    auto& e = emitter(make(name));
    e.bursts = {{0, 20}};
    e.spread = 120;
    e.speedJitter = 1;
    e.radius = 0.5f;
    e.randomRotation = true;
    e.spin = 90;
    e.seed = seed;
    e.play();
    return e;
  };
  auto& a = setup("a", 7);
  auto& b = setup("b", 7);
  auto& c = setup("c", 8);
  // The three emitters run side by side in the same frames, so a and b match exactly only if
  // neither's random draws disturb the other's.
  host.frames(20);
  ASSERT_EQ(a.liveCount(), 20u);
  int differ = 0;
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    EXPECT_EQ(a.particles()[i].rotation, b.particles()[i].rotation);
    differ += !(a.particles()[i].position == c.particles()[i].position);
  }
  EXPECT_EQ(differ, 20);
}

TEST_F(Particles, ParticlesFlyAlongTheDirectionUnderGravityTurnedWithTheEmitter) {
  GameObject& holder = make("holder", nullptr, {1, 2, 0});
  holder.setLocalRotation({0, 0, 90});
  auto& e = emitter(holder);
  e.bursts = {{0, 1}};
  e.direction = 0;  // +x of the emitter, which is turned to face up
  e.spread = 0;
  e.startSpeed = 2;
  e.gravity = {0, -4};
  e.play();
  host.frame();
  EXPECT_NEAR(e.particles()[0].position.x, 1, 1e-5);
  EXPECT_NEAR(e.particles()[0].position.y, 2, 1e-5);
  host.frames(30);  // 0.5 s of flight: up at 2 units/s, slowed by gravity
  const Vec3 at = e.particles()[0].position;
  // Gravity stays in world axes: turned with the emitter it would point along +x and carry the
  // particle to 1.5.
  EXPECT_NEAR(at.x, 1, 1e-4);
  // 2 + 1 - 0.5 = 2.5. The wide tolerance leaves room for stepping frame by frame, which differs
  // slightly from the exact formula.
  EXPECT_NEAR(at.y, 2 + 2 * 0.5f - 0.5f * 4 * 0.25f, 0.05f);
}

TEST_F(Particles, WorldParticlesStayWhereBornWhileLocalOnesMoveWithTheEmitter) {
  GameObject& torch = make("torch");
  auto& world = emitter(make("world", &torch));
  auto& local = emitter(make("local", &torch));
  for (ParticleEmitter* e : {&world, &local}) {
    e->bursts = {{0, 1}};
    // With no speed of their own, only the parent's move can shift the particles.
    e->startSpeed = 0;
  }
  local.worldSpace = false;
  world.play();
  local.play();
  host.frame();
  torch.setLocalPosition({3, 1, 0});
  host.frame();
  EXPECT_EQ(world.particles()[0].position, (Vec3{0, 0, 0}));
  // particles() reports world positions for local particles too.
  EXPECT_EQ(local.particles()[0].position, (Vec3{3, 1, 0}));
}

TEST_F(Particles, SwitchingTheEmitterOffTakesItsParticlesAndPlayIsIgnoredUntilItIsOn) {
  GameObject& fx = make("fx");
  auto& e = emitter(fx);
  e.bursts = {{0, 5}};
  // Looping rules out the cycle's own end as the reason isPlaying() turns false.
  e.looping = true;
  e.play();
  host.frame();
  fx.setActive(false);
  // Checked without a frame between: switching off takes effect inside setActive().
  EXPECT_EQ(e.liveCount(), 0u);
  EXPECT_FALSE(e.isPlaying());
  e.play();
  EXPECT_FALSE(e.isPlaying());
  fx.setActive(true);
  host.frames(5);
  EXPECT_EQ(e.liveCount(), 0u) << "coming back on does not play by itself";
  // Going off and on again leaves the emitter registered once, not twice.
  EXPECT_EQ(ParticleEmitter::liveEmitterCount(), 1u);
}

TEST_F(Particles, PlayOnStartPlaysOnceWhenTheEmitterFirstComesOn) {
  GameObject& fx = make("fx");
  fx.setActive(false);
  auto& e = emitter(fx);
  e.playOnStart = true;
  e.bursts = {{0, 3}};
  host.frames(3);
  EXPECT_EQ(e.bornCount(), 0u);
  fx.setActive(true);
  host.frame();
  EXPECT_EQ(e.bornCount(), 3u);
  fx.setActive(false);
  fx.setActive(true);
  host.frames(3);
  // bornCount() is a running total that switching off does not reset, so a second start would show
  // here as 6.
  EXPECT_EQ(e.bornCount(), 3u);
}

TEST_F(Particles, TheRendererSeesOnlyLiveEmitters) {
  GameObject& a = make("a");
  // This emitter has not been played and holds no particles; being switched on is enough to be
  // visited.
  emitter(a);
  GameObject& b = make("b");
  emitter(b).setEnabled(false);
  std::vector<const GameObject*> seen;
  ParticleEmitter::forEachLive([&seen](ParticleEmitter& e) { seen.push_back(&e.object()); });
  EXPECT_EQ(seen, std::vector<const GameObject*>{&a});
}

// A rate set in code beyond anything a file may give: the pool fills and the count of births
// never converts out of range (the sanitizer pass checks float-to-integer casts).
TEST_F(Particles, AnEnormousOrNonNumericRateFillsThePoolAtMost) {
  for (const float rate : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    auto& e = emitter(make("fx"));
    e.rate = rate;
    e.looping = true;
    e.play();
    host.frames(120);
    EXPECT_LE(e.liveCount(), 500u) << rate;
    // For NaN only the cap is required, with no set number of births; the two huge rates must fill
    // the pool.
    if (!std::isnan(rate)) {
      EXPECT_EQ(e.liveCount(), 500u) << rate;
    }
  }
}

}  // namespace
}  // namespace ll::test
