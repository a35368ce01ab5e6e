// Both tween kinds: defaults, loop modes, replacement, completion and exact landing.
#include "platform/tween/tween.h"

#include <cmath>
#include <limits>

#include "support/engine_fixture.h"

namespace ll::test {
namespace {

// Checks the tween system by running frames of 1/60 s and comparing values with the easing curves.
// The axis kind (moveTo, scaleTo, rotateTo) takes named options and leaves unnamed axes alone; the
// target kind (moveToWorld, colorTo) takes a full target and can run an action at its end. A tween
// changes its object only as frames run, so tests start one, run frames to a known fraction of its
// time and read the object. Frame counts meant to pass the end usually go a little beyond it.
class Tweens : public EngineFixture {
 protected:
  TweenSystem& tw = world::tweens();
};

TEST(Easing, CurvesMatchPennersEquations) {
  struct Case {
    Ease e;
    float t, v;
  };
  // EaseOutExpo gives 1 - 2^-5 = 0.96875 half way. At 1 the bare formula gives only about 0.999,
  // so the end has to be pinned to exactly 1. EaseInOutBack dips below 0 early on, so values
  // outside 0 to 1 are right for it.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},       {Ease::EaseOutQuad, 0.5f, 0.75f},
      {Ease::EaseOutExpo, 0.5f, 0.96875f}, {Ease::EaseOutExpo, 1.0f, 1.0f},
      {Ease::EaseInOutBack, 0.5f, 0.5f},  {Ease::EaseInOutBack, 0.25f, -0.0996818f},
      {Ease::EaseInOutBack, 1.0f, 1.0f},  {Ease::EaseOutQuad, 0.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.v, 1e-5) << static_cast<int>(c.e) << " at " << c.t;
  EXPECT_EQ(easeFromName("easeOutExpo"), Ease::EaseOutExpo);
  EXPECT_FALSE(easeFromName("bounce").has_value());
}

TEST_F(Tweens, AxisKindDefaultsToOneSecondEaseOutExpoAndLandsExactly) {
  GameObject& o = make("o", nullptr, {1, 2, 3});
  tw.moveTo(o, {.x = 5.0f});
  host.frames(30);
  // Half way through the default second this is 1 + 4 * 0.96875 = 4.875.
  EXPECT_NEAR(o.position().x, 1 + 4 * ease(Ease::EaseOutExpo, 0.5f), 1e-3);
  EXPECT_FLOAT_EQ(o.position().y, 2);  // axes not named keep their values
  host.frames(30);
  // Compared exactly: ending on the raw curve would leave x near 4.996.
  EXPECT_EQ(o.position().x, 5.0f);
  EXPECT_EQ(tw.count(), 0u);
}

TEST_F(Tweens, MoveIsWorldSpaceUnlessLocal) {
  GameObject& parent = make("p", nullptr, {10, 0, 0});
  GameObject& a = make("a", &parent);
  GameObject& b = make("b", &parent);
  // The parent stands at x 10, so reaching world x 1 means a local x of -9, while the local move
  // to 1 ends at world 11.
  tw.moveTo(a, {.x = 1.0f, .time = 0.5f});
  tw.moveTo(b, {.x = 1.0f, .time = 0.5f, .isLocal = true});
  host.frames(31);
  EXPECT_FLOAT_EQ(a.position().x, 1);
  EXPECT_FLOAT_EQ(b.position().x, 11);
}

TEST_F(Tweens, LoopRestartsFromTheStartAndPingPongSwings) {
  GameObject& loop = make("loop");
  GameObject& pp = make("pp");
  tw.moveTo(loop, {.x = 6.0f, .time = 1.0f, .ease = Ease::Linear, .loop = LoopMode::Loop});
  tw.scaleTo(pp, {.x = 2.0f, .y = 2.0f, .time = 1.0f, .ease = Ease::Linear, .loop = LoopMode::PingPong});
  host.frames(30);
  EXPECT_NEAR(loop.position().x, 3, 1e-3);
  EXPECT_NEAR(pp.localScale().x, 1.5f, 1e-3);
  // Both objects are half way again: the loop is in its second pass from 0, the ping-pong is
  // coming back from 2.
  host.frames(60);  // 1.5 s
  EXPECT_NEAR(loop.position().x, 3, 1e-3);
  EXPECT_NEAR(pp.localScale().x, 1.5f, 1e-3);  // on the way back
  // At 1.5 s a restarted and a returning scale would both read 1.5. Only now do they part: 1.25 on
  // the way back, 1.75 if it had restarted.
  host.frames(15);  // 1.75 s
  EXPECT_NEAR(loop.position().x, 4.5f, 1e-3);
  EXPECT_NEAR(pp.localScale().x, 1.25f, 1e-3);
  EXPECT_FLOAT_EQ(pp.localScale().z, 1);
  EXPECT_EQ(tw.count(), 2u) << "looping tweens never end";
}

TEST_F(Tweens, NewTweenOfAKindReplacesTheRunningOneOfThatKind) {
  GameObject& o = make("o");
  tw.moveTo(o, {.x = 10.0f, .ease = Ease::Linear});
  tw.scaleTo(o, {.x = 3.0f, .ease = Ease::Linear});
  host.frames(30);
  // Names only y, so x must stay where the first move had brought it; if the old tween still ran,
  // x would go on to 10.
  tw.moveTo(o, {.y = 4.0f, .time = 0.5f, .ease = Ease::Linear});
  const float xAtReplace = o.position().x;
  host.frames(31);
  EXPECT_FLOAT_EQ(o.position().x, xAtReplace) << "the old move stopped";
  EXPECT_FLOAT_EQ(o.position().y, 4);
  EXPECT_NEAR(o.localScale().x, 3.0f, 0.05f) << "the scale tween is another kind and goes on";
}

TEST_F(Tweens, RotationTurnsTheShorterWay) {
  GameObject& o = make("o");
  o.setRotation({0, 0, 170});
  // -170 is the same direction as 190, so the short way is 20 degrees and its middle is 180.
  tw.rotateTo(o, {.z = -170.0f, .time = 1.0f, .ease = Ease::Linear});
  host.frames(30);
  EXPECT_NEAR(o.rotation().z, 180, 1e-3);  // through 180, not back through 0
  host.frames(31);
  // Wrapped because the angle may be held as -170 or as 190.
  EXPECT_NEAR(wrapDegrees360(o.rotation().z), 190, 1e-3);
}

TEST_F(Tweens, TargetKindRunsCompletionOnceAndLandsExactly) {
  GameObject& o = make("o", nullptr, {0, 0, 5});
  GameObject& ui = make("ui");
  Image& img = ui.addComponent<Image>();
  img.color = {1, 1, 1, 0};
  int moved = 0, tinted = 0;
  tw.moveToWorld(o, {3, 4, 0}, 0.5f, Ease::EaseOutQuad, [&] { ++moved; });
  tw.colorTo(img, {1, 1, 1, 0.5f}, 0.5f, Ease::EaseOutQuad, [&] { ++tinted; });
  host.frames(15);
  EXPECT_NEAR(o.position().x, 3 * ease(Ease::EaseOutQuad, 0.5f), 1e-3);
  EXPECT_NEAR(img.color.a, 0.5f * 0.75f, 1e-3);
  // 35 frames in all against the 30 needed; the five spare ones would show an action that ran more
  // than once.
  host.frames(20);
  EXPECT_EQ(o.position(), (Vec3{3, 4, 0}));
  EXPECT_EQ(img.color.a, 0.5f);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(tinted, 1);
}

TEST_F(Tweens, TargetKindRunsOnGameTime) {
  GameObject& o = make("o");
  tw.moveToWorld(o, {1, 0, 0}, 0.5f);
  // Set after the tween has started, so a tween already under way must stop too, although 60
  // frames would cover its time twice.
  world::time().setTimeScale(0);
  host.frames(60);
  EXPECT_EQ(o.position().x, 0);
}

TEST_F(Tweens, DestroyingTheObjectMidTweenEndsItWithoutItsAction) {
  GameObject& o = make("o");
  bool ran = false;
  tw.moveToWorld(o, {1, 0, 0}, 0.5f, Ease::Linear, [&] { ran = true; });
  // A looping tween does not end by itself, so a count of 0 below shows that destroying the object
  // removed it.
  tw.moveTo(o, {.y = 1.0f, .loop = LoopMode::Loop});
  host.frames(5);
  world::destroy(o);
  host.frames(60);
  EXPECT_FALSE(ran);
  EXPECT_EQ(tw.count(), 0u);
}

TEST_F(Tweens, CompletionActionMayStartTheNextTween) {
  GameObject& o = make("o");
  // The action starts a tween while the system is still finishing the first one, so the new one
  // must not be lost or removed with it.
  tw.moveToWorld(o, {1, 0, 0}, 0.1f, Ease::Linear, [&] { tw.moveToWorld(o, {1, 1, 0}, 0.1f); });
  // Two tweens of 0.1 s need about 12 frames.
  host.frames(20);
  EXPECT_EQ(o.position(), (Vec3{1, 1, 0}));
}

// Durations and targets come from scene data and scripts; odd ones land at once or keep the
// value instead of filling the object with NaN or overflowing a pass count.
TEST_F(Tweens, UnusableDurationsLandAtOnceAndNonFiniteTargetsKeepTheValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const float time : {nan, inf, -1.0f, 1e-30f}) {
    SCOPED_TRACE(time);
    GameObject& o = make("o", nullptr, {1, 2, 3});
    tw.moveTo(o, {.x = 5.0f, .y = nan, .time = time});
    // Even a ping-pong lands when its time cannot be used, instead of swinging. The infinite x is
    // dropped and the scale stays 1 there, while y gets its 2.
    tw.scaleTo(o, {.x = inf, .y = 2.0f, .time = time, .loop = LoopMode::PingPong});
    host.frame();
    EXPECT_EQ(o.position(), (Vec3{5, 2, 3}));
    EXPECT_EQ(o.localScale(), (Vec3{1, 2, 1}));
  }
  GameObject& o = make("swing", nullptr, {0, 0, 0});
  // Very short but still usable, so it does swing: 10 s of frames make about five million passes.
  tw.moveTo(o, {.x = 1.0f, .time = 2e-6f, .loop = LoopMode::PingPong});
  host.frames(600);  // millions of passes
  EXPECT_TRUE(std::isfinite(o.position().x));
  const TweenId id = tw.moveToWorld(o, {inf, 4, nan}, nan);
  host.frame();
  EXPECT_FALSE(tw.running(id));
  // Where the swing left x cannot be foretold, so x is compared with itself, which still fails for
  // NaN; y takes its target and z keeps its 0.
  EXPECT_EQ(o.position(), (Vec3{o.position().x, 4, 0}));
}

}  // namespace
}  // namespace ll::test
