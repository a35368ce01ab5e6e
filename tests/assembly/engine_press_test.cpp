// The engine press on small fixtures: the flip and the 0 / 3 / 4.5 s timeline, the child left
// behind in world space, the piston swing at exactly the third counted press, and the plain press
// that counts nothing.
#include "game/assembly/down_script_machine.h"
#include "game/assembly/machine_script.h"
#include "platform/render/animation_player.h"
#include "platform/render/particle_emitter.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::EnginePress;
using game::machineScript;

// Drives engine presses with simulated taps and checks them frame by frame against their timeline.
// A press carries the shared engine to a first stop, leaves the engine's first child there in
// world space, goes on to a second stop and then opens its next step. Presses made in one test
// share the engine, the burst and the six pistons, so what one press leaves behind is what the
// next one finds. The machineScript presses also share a static count that decides whether the
// pistons swing.
class Press : public EngineFixture {
 protected:
  Press() {
    makeCamera();
    dieselEngine = &make("Engine", nullptr, {-2, 4, 0});
    // Creation order matters: a press leaves behind whichever child is first, so Block goes before
    // Top.
    first = &make("Block", dieselEngine, {0, -1, 0});
    second = &make("Top", dieselEngine, {0, 0.5f, 0});
    burst = &make("Burst");
    emitter = &burst->addComponent<ParticleEmitter>();
    // The order is relied on below: the first three turn and the last three pump up and down.
    const char* names[] = {"P", "P1", "P2", "R", "R1", "R2"};
    for (int i = 0; i < 6; ++i) {
      pistons[i] = &make(names[i], nullptr, {0, 1, 0});
      pistons[i]->setLocalRotation({0, 0, 10});
    }
  }

  // A press at world x, with its sprite, collider, idle animation and one child.
  template <class T>
  T& makePress(const char* name, float x, float stopY = 1, float endY = 0) {
    GameObject& o = make(name, nullptr, {x, -3, 0});
    o.addComponent<Sprite>();
    o.addComponent<BoxCollider>().size = {1.5f, 1.5f};
    o.addComponent<AnimationPlayer>();
    make("Hint", &o, {0, 1, 0});
    T& s = o.addComponent<T>();
    s.DieselEngine = dieselEngine;
    s.Particle = burst;
    s.NextScript = &make(std::string(name) + "Next");
    s.NextScript->setActive(false);
    s.X = 1;
    // The engine's first stop is (X, Y) and YY is the height of its second, by default (1, 1) and
    // then y 0.
    s.Y = stopY;
    s.YY = endY;
    // Only machineScript has piston fields, so this has to be dropped at compile time for the
    // plain press.
    if constexpr (std::is_same_v<T, machineScript>) {
      s.Pistom = pistons[0];
      s.Pistom1 = pistons[1];
      s.Pistom2 = pistons[2];
      s.pistomR = pistons[3];
      s.pistomR1 = pistons[4];
      s.pistomR2 = pistons[5];
    }
    return s;
  }
  // The press frame: the routine starts here.
  void pressOn(const EnginePress& p) {
    // Runs just the tap's frame, from which the timeline is counted; the release is left for the
    // next frame the test runs.
    host.pointerDown(world::screenPointOf(p.object()));
    host.frame();
    host.pointerUp();
  }
  bool pistonsSwing() {
    int moving = 0;
    for (int i = 0; i < 3; ++i) moving += world::tweens().running(*pistons[i], TweenKind::Rotation);
    for (int i = 3; i < 6; ++i) moving += world::tweens().running(*pistons[i], TweenKind::Move);
    // The pistons start together or not at all; a partial swing fails here rather than passing as
    // "not swinging".
    EXPECT_TRUE(moving == 0 || moving == 6) << moving << " of the six pistons move";
    return moving == 6;
  }

  GameObject* dieselEngine;
  GameObject* first;
  GameObject* second;
  GameObject* burst;
  ParticleEmitter* emitter;
  GameObject* pistons[6];
};

TEST_F(Press, OnePressFlipsItAndRunsTheTimeline) {
  game::DownScriptMachine& p = makePress<game::DownScriptMachine>("Press", 3);
  GameObject& o = p.object();
  pressOn(p);
  EXPECT_NEAR(o.rotation().z, 180, 1e-4);
  EXPECT_FALSE(o.get<AnimationPlayer>()->enabled());
  host.frame();
  // Pressed again while it runs: it wiggles (and clicks) but nothing else changes.
  pressOn(p);
  EXPECT_NEAR(o.rotation().z, 180 + game::EnginePress::kWiggleZ, 1e-4);
  host.frames(15);
  EXPECT_NEAR(o.rotation().z, 180, 1e-4) << "and settles flipped again";
  EXPECT_EQ(first->parent(), dieselEngine);

  // One frame, the second tap's frame and 15 more make 17 since the first tap; 162 more make 179.
  // The next is frame 180, which is 3 s at 60 frames a second.
  host.frames(178 - 16);  // 179 frames after the tap: the timeline kept its time
  EXPECT_EQ(first->parent(), dieselEngine);
  EXPECT_FALSE(emitter->isPlaying());
  host.frame();  // 3 s after the tap
  EXPECT_EQ(first->parent(), nullptr) << "left behind at the first stop, at the top level";
  EXPECT_NEAR(dieselEngine->position().x, 1, 0.02);
  EXPECT_NEAR(dieselEngine->position().y, 1, 0.02);
  // The engine's stop (1, 1) plus Block's offset (0, -1) gives (1, 0).
  EXPECT_NEAR(first->position().x, 1, 0.02);
  EXPECT_NEAR(first->position().y, 0, 0.02);
  EXPECT_TRUE(emitter->isPlaying());
  EXPECT_EQ(dieselEngine->child(0), second) << "the next child is now first";

  // Frame 269, one short of the 270 that make 4.5 s.
  host.frames(89);
  EXPECT_FALSE(p.NextScript->activeSelf());
  EXPECT_NEAR(o.rotation().z, 180, 1e-4);
  host.frame();  // 4.5 s
  EXPECT_NEAR(dieselEngine->position().y, 0, 1e-4) << "at its second stop";
  EXPECT_NEAR(o.rotation().z, 0, 1e-4);
  EXPECT_FALSE(o.child(0)->activeSelf());
  EXPECT_FALSE(o.get<Sprite>()->enabled());
  EXPECT_TRUE(o.activeSelf());
  EXPECT_TRUE(p.NextScript->activeSelf());
  host.frame();
  EXPECT_EQ(o.get<BoxCollider>(), nullptr) << "done: it takes no more taps";
  const Vec3 leftAt = first->position();
  host.seconds(1);
  EXPECT_NEAR(first->position().y, leftAt.y, 1e-6) << "the child stays where it was left";
}

TEST_F(Press, NextPressOfTheSameEngineLeavesItsNextChild) {
  game::DownScriptMachine& a = makePress<game::DownScriptMachine>("A", 3, 1, 0);
  game::DownScriptMachine& b = makePress<game::DownScriptMachine>("B", 5, -1, -2);
  pressOn(a);
  // Past the 4.5 s end of the first press, so the two do not move the engine at the same time.
  host.seconds(4.6);
  pressOn(b);
  host.seconds(3.1);
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_NEAR(second->position().y, -0.5f, 0.02) << "engine at y -1, child 0.5 above it";
  EXPECT_NEAR(first->position().y, 0, 0.02) << "the first child did not move";
}

// The engine has only two children, so the third press finds none to leave behind and must still
// reach its end and start the swing.
TEST_F(Press, OnlyTheThirdCountedPressSwingsThePistons) {
  machineScript& a = makePress<machineScript>("A", -5);
  machineScript& b = makePress<machineScript>("B", 0);
  machineScript& c = makePress<machineScript>("C", 5);
  const int countAfter[] = {1, 2, 0};
  machineScript* presses[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    pressOn(*presses[i]);
    EXPECT_EQ(machineScript::count, i + 1) << "counted when the press begins";
    // 264 frames after the tap, just short of the end at 270; the remaining 0.1 s is 6 frames and
    // lands on it.
    host.seconds(4.4);
    EXPECT_FALSE(pistonsSwing());
    host.seconds(0.1);
    EXPECT_EQ(machineScript::count, countAfter[i]);
    EXPECT_EQ(pistonsSwing(), i == 2) << "press " << i + 1;
  }
  host.seconds(0.5);  // half a swing of the turning pistons, 5/8 of a pump
  // From 10 to -82 degrees, halfway is -36. The pump goes from 1 to -0.43, and 5/8 of that is
  // about 0.106. The tolerances allow roughly one frame of movement.
  EXPECT_NEAR(pistons[0]->localRotation().z, (10 - 82) / 2.0f, 2.0f);
  EXPECT_NEAR(pistons[3]->localPosition().y, 1 + (-0.43f - 1) * 0.625f, 0.03f);
  host.seconds(10);
  EXPECT_TRUE(pistonsSwing()) << "never stopped";
}

// The count is compared when a press ends, not when it begins. Three quick presses have raised it
// to 3 before the first one ends, so that one starts the swing and resets it to 0. With four it
// already stands at 4, never equals 3 and stays there.
TEST_F(Press, OverlappingPressesPastThreeStartNoSwing) {
  struct Case {
    int presses;
    int countAtEnd;
    bool swing;
  };
  const Case cases[] = {{3, 0, true}, {4, 4, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.presses);
    resetRunState();
    // The swing has no end of its own, so the first case's would still be running and be mistaken
    // for the second's.
    for (GameObject* p : pistons) world::tweens().stopAll(*p);
    for (int i = 0; i < k.presses; ++i) {
      machineScript& p = makePress<machineScript>("P", -6.0f + 3 * i);
      pressOn(p);
      host.frame();
    }
    host.seconds(5);
    EXPECT_EQ(machineScript::count, k.countAtEnd);
    EXPECT_EQ(pistonsSwing(), k.swing);
  }
}

TEST_F(Press, PlainPressNeverCountsNorSwings) {
  // One short of three, so a single stray count would show.
  machineScript::count = 2;
  game::DownScriptMachine& p = makePress<game::DownScriptMachine>("Plain", 0);
  pressOn(p);
  host.seconds(5);
  EXPECT_EQ(machineScript::count, 2);
  EXPECT_FALSE(pistonsSwing());
  EXPECT_TRUE(p.NextScript->activeSelf());
}

}  // namespace
}  // namespace ll::test
