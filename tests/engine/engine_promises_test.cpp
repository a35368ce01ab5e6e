// What the engine promises the scripts, each pinned with literal values: tweens land on their
// target on their due frame, axis tweens pause with their object, the frame's stages run in
// order up to the end-of-frame destroys, a script starts before a press in its first frame, and a
// touch on an edge counts as a touch.
#include <string>
#include <vector>

#include "platform/render/animation_player.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using Promises = EngineFixture;

TEST_F(Promises, AFinishedTweenLandsExactlyOnItsTargetOnItsDueFrame) {
  // 1/60 s frames: 0.1 s is frame 6, 0.5 s frame 30, 5 s frame 300, and 0.11 s, which ends
  // between frames, frame 7 (it must not overshoot). The frame before lands a linear step
  // short, the due frame exactly on 0.7.
  const struct {
    float time;
    int frames;
    float before;
  } cases[] = {{0.1f, 6, 0.6f}, {0.5f, 30, 0.68f}, {5.0f, 300, 0.698f}, {0.11f, 7, 0.645454f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    GameObject& o = make("o", nullptr, {0.1f, 0, 0});
    world::tweens().moveTo(o, {.x = 0.7f, .time = c.time, .ease = Ease::Linear});
    host.frames(c.frames - 1);
    EXPECT_NEAR(o.position().x, c.before, 1e-4);
    EXPECT_NE(o.position().x, 0.7f);
    host.frame();
    EXPECT_EQ(o.position().x, 0.7f);
    EXPECT_FALSE(world::tweens().running(o, TweenKind::Move));
    world::destroy(o);
    host.frame();
  }
}

TEST_F(Promises, MidTweenValuesFollowTheNamedCurves) {
  GameObject& expo = make("expo", nullptr, {1, 0, 0});
  GameObject& quad = make("quad");
  world::tweens().moveTo(expo, {.x = 5.0f});  // 1 s easeOutExpo by default
  world::tweens().moveToWorld(quad, {4, 0, 0}, 1.0f);  // easeOutQuad by default
  host.frames(15);
  EXPECT_NEAR(expo.position().x, 4.2929f, 1e-3);  // 1 + 4 * (1 - 2^-2.5)
  EXPECT_NEAR(quad.position().x, 1.75f, 1e-3);    // 4 * 0.4375
  host.frames(15);
  EXPECT_NEAR(expo.position().x, 4.875f, 1e-3);   // 1 + 4 * 0.96875
  EXPECT_NEAR(quad.position().x, 3.0f, 1e-3);     // 4 * 0.75
}

TEST_F(Promises, AnAxisTweenPausesWhileItsObjectIsInactiveTheTargetKindGoesOn) {
  GameObject& axis = make("axis");
  GameObject& target = make("target");
  world::tweens().moveTo(axis, {.x = 6.0f, .ease = Ease::Linear});
  world::tweens().moveToWorld(target, {6, 0, 0}, 1.0f, Ease::Linear);
  host.frames(30);
  EXPECT_NEAR(axis.position().x, 3.0f, 1e-3);
  axis.setActive(false);
  target.setActive(false);
  host.frames(15);
  EXPECT_NEAR(axis.position().x, 3.0f, 1e-3);
  EXPECT_NEAR(target.position().x, 4.5f, 1e-3);
  axis.setActive(true);
  host.frames(15);
  EXPECT_NEAR(axis.position().x, 4.5f, 1e-3);
  host.frames(15);
  EXPECT_EQ(axis.position().x, 6.0f);
}

std::vector<std::string> trace;

// Writes what it sees at each stage: its x (moved by a tween), its y (moved by an animation
// player) and whether the object it destroys is still there.
class StageProbe final : public Script<StageProbe> {
 public:
  static constexpr std::string_view kName = "StageProbe";
  ObjectRef victim;
  ObjectRef enableLater;  // activated from update: its script starts the frame after
  bool armed = false;

  std::string seen() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "x=%.3f y=%.3f victim=%s", object().position().x, object().position().y,
                  victim.get() ? "yes" : "no");
    return buf;
  }
  void start() override { startRoutine(watch()); }
  void update() override {
    if (!armed) return;
    trace.push_back("update " + seen());
    if (GameObject* v = victim.get()) world::destroy(*v);
    setActive(enableLater, true);
    armed = false;
  }
  Routine watch() {
    for (;;) {
      co_await nextFrame();
      if (!trace.empty() && trace.size() < 3) trace.push_back("routine " + seen());
    }
  }
  bool wantsImmediateDraw() const override { return true; }
  void onImmediateDraw(ImmediateDraw&) override {
    if (!trace.empty() && trace.size() < 4) trace.push_back("draw " + seen());
  }
};

class LateStarter final : public Script<LateStarter> {
 public:
  static constexpr std::string_view kName = "LateStarter";
  void start() override { trace.push_back("late start"); }
  void update() override { trace.push_back("late update"); }
};

TEST_F(Promises, StagesRunUpdateRoutinesTweensAnimationDrawThenDestroys) {
  trace.clear();
  GameObject& o = make("probe");
  GameObject& victim = make("victim");
  GameObject& late = make("late");
  late.addComponent<LateStarter>();
  late.setActive(false);
  AnimationClip rise;
  rise.name = "Rise";
  rise.loop = false;
  rise.tracks.push_back({"", AnimProperty::PositionY, {{0, 0}, {1, 6}}});
  auto& player = o.addComponent<AnimationPlayer>();
  player.clips.push_back(rise);
  auto& probe = o.addComponent<StageProbe>();
  probe.victim = ObjectRef(&victim);
  probe.enableLater = ObjectRef(&late);
  world::tweens().moveTo(o, {.x = 6.0f, .ease = Ease::Linear});
  host.frames(30);  // half way: x 3, y 3

  probe.armed = true;
  host.frame();
  // Update and the routines see the values of the frame before; the tween and the animation
  // player move the object before drawing; the destroyed object is there until the frame ends;
  // the script activated in update has not started yet.
  EXPECT_EQ(trace, (std::vector<std::string>{"update x=3.000 y=3.000 victim=yes",
                                             "routine x=3.000 y=3.000 victim=yes",
                                             "draw x=3.100 y=3.100 victim=yes"}));
  EXPECT_EQ(probe.victim.get(), nullptr) << "gone at the end of the frame";
  trace.clear();
  host.frame();
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], "late start");
  EXPECT_EQ(trace[1], "late update");
}

// Writes when it starts and when it is pressed.
class FirstFramePress final : public Script<FirstFramePress> {
 public:
  static constexpr std::string_view kName = "FirstFramePress";
  void start() override { trace.push_back("start"); }
  void onPointerDown() override { trace.push_back("down"); }
  void fixedUpdate() override {
    if (trace.size() < 3) trace.push_back("fixed");
  }
};

TEST_F(Promises, AScriptStartsBeforeThePointerReachesItInItsFirstFrame) {
  // A part that becomes pressable in one frame and is pressed in the next: its start (which
  // sets up what the press then changes) runs first, then the press, then the fixed steps.
  trace.clear();
  makeCamera();
  GameObject& part = make("part");
  part.addComponent<BoxCollider>().size = {2, 2};
  part.addComponent<FirstFramePress>();
  part.setActive(false);
  host.frame();
  part.setActive(true);
  host.pointerDown(world::screenPointOf(part));
  host.frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "down", "fixed"}));
}

class EdgeCount final : public Script<EdgeCount> {
 public:
  static constexpr std::string_view kName = "EdgeCount";
  int* n = nullptr;
  void onPointerDown() override { ++*n; }
};

// Screen 1500 x 1000 for the 15 x 10 view: 100 px a unit, the view's centre at (750, 500).
TEST_F(Promises, ATouchOnTheVeryEdgeOfAColliderOrAButtonCounts) {
  makeCamera();
  GameObject& box = make("box");
  box.addComponent<BoxCollider>().size = {2, 2};  // x -1 ... 1
  int presses = 0;
  box.addComponent<EdgeCount>().n = &presses;
  host.tapAt({850, 500});  // world x = 1: the right edge
  host.tapAt({650, 400});  // world (-1, 1): a corner
  EXPECT_EQ(presses, 2);
  host.tapAt({851, 500});
  EXPECT_EQ(presses, 2) << "a pixel past the edge misses";

  GameObject& canvas = makeCanvas();
  GameObject& b = make("button", &canvas, {3, 0, 0});
  Button& button = b.addComponent<Button>();
  button.size = {2, 2};  // view x 2 ... 4
  int clicks = 0;
  button.addListener([&] { ++clicks; });
  host.tapAt({1150, 500});  // view x = 4: its right edge
  host.tapAt({950, 600});   // view (2, -1): a corner
  EXPECT_EQ(clicks, 2);
  host.tapAt({1151, 500});
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace ll::test
