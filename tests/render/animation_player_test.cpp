// Animation players: keys blend and land, states switch by name, a disabled player holds its
// pose, events reach scripts once per pass, and players leave the frame when switched off.
#include "platform/render/animation_player.h"

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace ll::test {
namespace {

// Counts what animation events asked of it.
class EventProbe final : public Script<EventProbe> {
 public:
  static constexpr std::string_view kName = "EventProbe";
  // Counts runs of the "ping" action, so a test can tell an event that fired once from one that
  // was skipped or fired twice.
  int pings = 0;
  int blinks = 0;      // routine starts
  int blinksDone = 0;  // routine ends
  std::vector<double> pingTimes;
  // Must be set before an event calls "replay", because the action follows the pointer without a
  // null check.
  AnimationPlayer* replayOn = nullptr;  // "replay" restarts this player's "Turn" state
  GameObject* switchOff = nullptr;      // "switchOff" deactivates this object

  void ping() {
    ++pings;
    pingTimes.push_back(world::time().gameTime());
  }
  void replay() { replayOn->play("Turn"); }
  void doSwitchOff() { switchOff->setActive(false); }
  // The 0.1 s wait keeps the two counters apart while a routine is under way, so a test can tell a
  // start from a completed run.
  Routine blink() {
    ++blinks;
    co_await waitSeconds(0.1);
    ++blinksDone;
  }
};

// The initializer runs before main, so the names are known when the tests start. Events find a
// method by the string given here, not by its C++ name: "switchOff" reaches doSwitchOff, since
// switchOff itself is a field.
const bool registered = [] {
  registerScript<EventProbe>("EventProbe")
      .action("ping", &EventProbe::ping)
      .action("replay", &EventProbe::replay)
      .action("switchOff", &EventProbe::doSwitchOff)
      .routine("blink", &EventProbe::blink);
  return true;
}();

// An empty path means the animated object itself; other paths are looked up below it.
AnimationTrack track(std::string path, AnimProperty p, std::vector<AnimationKey> keys) {
  return {std::move(path), p, std::move(keys)};
}

// No length is passed. The clips built here end at their last key: one with keys at 0, 0.5 and 1
// stops at time 1.
AnimationClip clip(std::string name, bool loop, std::vector<AnimationTrack> tracks,
                   std::vector<AnimationEvent> events = {}) {
  AnimationClip c;
  c.name = std::move(name);
  c.loop = loop;
  c.tracks = std::move(tracks);
  c.events = std::move(events);
  return c;
}

// With no target the event goes to scripts on the player's own object. Tests that need a script
// class or a routine set those fields on the result.
AnimationEvent actionAt(float t, std::string action, std::string target = {}) {
  AnimationEvent e;
  e.time = t;
  e.action = std::move(action);
  e.target = std::move(target);
  return e;
}

// x goes 0 -> 10 over one second.
AnimationClip slide(std::string name, bool loop) {
  // At 10 units a second the position also shows the clip time: x 2.5 means 0.25 s into the pass.
  return clip(std::move(name), loop, {track("", AnimProperty::PositionX, {{0, 0}, {1, 10}})});
}

class Animation : public EngineFixture {};

TEST_F(Animation, EachPropertyBlendsBetweenKeysOnTheObjectOrTheChildItNames) {
  struct Case {
    const char* what;
    const char* path;
    AnimProperty property;
    int frames;
    float expected;
  };
  // A frame lasts 1/60 s and each track runs from 0 to 4 in one second, so the expected value is 4
  // * frames / 60: 15 frames give 1, 45 give 3.
  const Case cases[] = {
      {"position on the object", "", AnimProperty::PositionY, 15, 1.0f},
      {"rotation z on a child", "Arm", AnimProperty::RotationZ, 30, 2.0f},
      {"rotation x on a grandchild", "Arm/Hand", AnimProperty::RotationX, 45, 3.0f},
      {"scale by child index", "#0", AnimProperty::ScaleX, 60, 4.0f},
      {"sprite colour alpha", "Arm", AnimProperty::ColorA, 30, 2.0f},
      {"image colour red", "Badge", AnimProperty::ColorR, 15, 1.0f},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh scene, so clip time starts at 0 and objects of the same names do not
    // pile up.
    host.restart();
    GameObject& root = make("root");
    // Arm is made first because "#0" names a child by its index. It carries a Sprite and Badge an
    // Image, so the colour tracks are tried on both kinds of component.
    GameObject& arm = make("Arm", &root);
    arm.addComponent<Sprite>();
    make("Hand", &arm);
    make("Badge", &root).addComponent<Image>();
    auto& player = root.addComponent<AnimationPlayer>();
    player.clips.push_back(clip("Go", false, {track(c.path, c.property, {{0, 0}, {1, 4}})}));
    host.frames(c.frames);

    GameObject& target = *(c.path[0] ? root.find(c.path) : &root);
    float got = 0;
    // A property without a branch here leaves got at 0, which fails the case, since no expected
    // value is 0.
    switch (c.property) {
      case AnimProperty::PositionY: got = target.localPosition().y; break;
      case AnimProperty::RotationZ: got = target.localRotation().z; break;
      case AnimProperty::RotationX: got = target.localRotation().x; break;
      case AnimProperty::ScaleX: got = target.localScale().x; break;
      case AnimProperty::ColorA: got = target.get<Sprite>()->color.a; break;
      case AnimProperty::ColorR: got = target.get<Image>()->color.r; break;
      default: break;
    }
    EXPECT_NEAR(got, c.expected, 1e-4) << c.what;
  }
}

TEST_F(Animation, KeysBlendLinearlyAndAClipThatDoesNotLoopEndsExactlyOnItsLastKey) {
  GameObject& o = make("o");
  auto& player = o.addComponent<AnimationPlayer>();
  player.clips.push_back(clip("Bump", false, {track("", AnimProperty::PositionX, {{0, 0}, {0.5f, 6}, {1, 2}})}));
  // 0.25 s is half way to the key at 0.5 s, so x is half of 6.
  host.frames(15);
  EXPECT_NEAR(o.localPosition().x, 3, 1e-4);
  host.frames(30);  // 0.75 s: half way from 6 to 2
  EXPECT_NEAR(o.localPosition().x, 4, 1e-4);
  EXPECT_TRUE(player.isPlaying());
  // 65 frames are about 1.08 s, past the end. The exact comparisons below hold only if the last
  // step lands on the final key and the time stops at 1 instead of running on.
  host.frames(20);
  EXPECT_EQ(o.localPosition().x, 2.0f);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.time(), 1.0f);

  // A finished clip writes nothing more: a script may move the object on.
  o.setLocalPosition({7, 0, 0});
  host.frames(5);
  EXPECT_EQ(o.localPosition().x, 7.0f);
}

TEST_F(Animation, ALoopingClipStartsEachPassFromItsFirstKey) {
  GameObject& o = make("o");
  o.addComponent<AnimationPlayer>().clips.push_back(slide("Slide", true));
  host.frames(75);  // 1.25 s
  // 1.25 s wraps to 0.25 s of the second pass, so x is 2.5 and not 10.
  EXPECT_NEAR(o.localPosition().x, 2.5f, 1e-3);
}

TEST_F(Animation, TheActiveFlagStepsAtItsKeysInsteadOfBlending) {
  GameObject& o = make("o");
  // The flag is animated on a child so that the player's own object stays active; switching that
  // off would pause the clip before it could switch it on again.
  GameObject& lamp = make("Lamp", &o);
  o.addComponent<AnimationPlayer>().clips.push_back(
      clip("Blink", true, {track("Lamp", AnimProperty::Active, {{0, 1}, {0.5f, 0}, {1, 1}})}));
  // 29 frames are 0.483 s, just short of the key at 0.5; the two after them step over it. The 30
  // after that reach 1.017 s, where the second pass starts from its first key, which is on.
  host.frames(29);
  EXPECT_TRUE(lamp.activeSelf()) << "no blending towards off";
  host.frames(2);
  EXPECT_FALSE(lamp.activeSelf());
  host.frames(30);
  EXPECT_TRUE(lamp.activeSelf());
}

TEST_F(Animation, DisablingHoldsThePoseAndEnablingResumesWhereItStopped) {
  GameObject& o = make("o");
  auto& player = o.addComponent<AnimationPlayer>();
  player.clips.push_back(slide("Slide", false));
  host.frames(12);
  const float held = o.localPosition().x;
  player.setEnabled(false);
  // These 30 frames must not count. With them x would end at 9, and a restart on enabling would
  // end at 2; resuming gives 12 + 12 frames, so 4.
  host.frames(30);
  EXPECT_EQ(o.localPosition().x, held);
  EXPECT_NEAR(player.time(), 0.2f, 1e-4);
  player.setEnabled(true);
  host.frames(12);
  EXPECT_NEAR(o.localPosition().x, 4, 1e-3) << "0.4 s of animation in all";
}

TEST_F(Animation, DeactivatingTheObjectPausesTooAndReactivatingDoesNotRestartTheDefault) {
  GameObject& parent = make("parent");
  GameObject& o = make("o", &parent);
  auto& player = o.addComponent<AnimationPlayer>();
  player.clips.push_back(slide("Slide", false));
  host.frames(30);
  // The parent is switched off, not the object itself, so the pause must follow activity inherited
  // through the tree.
  parent.setActive(false);
  host.frames(30);
  parent.setActive(true);
  // Checked before another frame runs: reactivating has neither reset the time nor added the 30
  // paused frames.
  EXPECT_NEAR(player.time(), 0.5f, 1e-4);
  host.frames(6);
  EXPECT_NEAR(o.localPosition().x, 6, 1e-3);
}

TEST_F(Animation, TheDefaultStatePlaysWhenThePlayerFirstBecomesActive) {
  GameObject& o = make("o");
  // Deactivated before the player is added, so that its first activation comes later, at
  // setActive(true).
  o.setActive(false);
  auto& player = o.addComponent<AnimationPlayer>();
  // Idle comes second so that it can only be picked through defaultState. Both its keys are 5, so
  // y is exactly 5 after a single frame whatever the time.
  player.clips = {slide("Other", false), clip("Idle", true, {track("", AnimProperty::PositionY, {{0, 5}, {1, 5}})})};
  player.defaultState = "Idle";
  host.frames(10);
  EXPECT_EQ(player.currentState(), "");
  EXPECT_EQ(o.localPosition().y, 0.0f);
  o.setActive(true);
  host.frame();
  EXPECT_EQ(player.currentState(), "Idle");
  EXPECT_EQ(o.localPosition().y, 5.0f);

  // Without a default the first clip plays; a state chosen before activation is kept.
  GameObject& a = make("a");
  a.setActive(false);
  auto& first = a.addComponent<AnimationPlayer>();
  first.clips = {slide("Other", false), slide("Idle", true)};
  GameObject& b = make("b");
  b.setActive(false);
  auto& chosen = b.addComponent<AnimationPlayer>();
  chosen.clips = first.clips;
  // Idle is the second clip, so falling back to the first on activation would show up as "Other".
  chosen.play("Idle");
  a.setActive(true);
  b.setActive(true);
  host.frame();
  EXPECT_EQ(first.currentState(), "Other");
  EXPECT_EQ(chosen.currentState(), "Idle");
}

TEST_F(Animation, PlayByNameSwitchesStateFromItsStartAndAnUnknownNameKeepsTheCurrentOne) {
  GameObject& train = make("Train");
  auto& player = train.addComponent<AnimationPlayer>();
  player.clips = {slide("Ride", true),
                  clip("TrainTurnRight", false, {track("", AnimProperty::RotationZ, {{0, 0}, {0.5f, -15}})})};
  host.frames(30);
  EXPECT_TRUE(player.play("TrainTurnRight"));
  // 0.25 s is half of the half-second turn, so the angle is half of -15. Had Ride gone on writing,
  // x would have reached 7.5 by now.
  host.frames(15);
  EXPECT_EQ(player.currentState(), "TrainTurnRight");
  EXPECT_NEAR(train.localRotation().z, -7.5f, 1e-3);
  EXPECT_NEAR(train.localPosition().x, 5, 1e-3) << "the old state's tracks stop writing";

  // Empties the log so that the count below covers just the failed play.
  log::clear();
  EXPECT_FALSE(player.play("TrainTurnLeft"));
  EXPECT_EQ(player.currentState(), "TrainTurnRight");
  ASSERT_EQ(log::engineMessages().size(), 1u);
  EXPECT_NE(log::engineMessages()[0].find("TrainTurnLeft"), std::string::npos);

  // Now 35 frames into the turn, past its 30, so it rests exactly on -15. Had the failed play
  // restarted it, 20 frames would only give -10.
  host.frames(20);
  EXPECT_EQ(train.localRotation().z, -15.0f);
  EXPECT_TRUE(player.play("TrainTurnRight")) << "playing a finished state again restarts it";
  host.frames(15);
  EXPECT_NEAR(train.localRotation().z, -7.5f, 1e-3);
}

TEST_F(Animation, EventsCallTheActionOncePerPassIncludingEventsAtTheStartAndEnd) {
  GameObject& o = make("o");
  auto& probe = o.addComponent<EventProbe>();
  auto& player = o.addComponent<AnimationPlayer>();
  AnimationClip c = slide("Slide", true);
  // The events at 1 and at 0 meet where the loop wraps, and both must fire there: three pings for
  // a whole pass.
  c.events = {actionAt(0, "ping"), actionAt(0.5f, "ping"), actionAt(1, "ping")};
  player.clips.push_back(c);
  host.frames(1);
  EXPECT_EQ(probe.pings, 1) << "the event at 0 fires as the pass begins";
  // 29 frames are 0.483 s, just before the middle event; three more reach 0.533 s, just after it.
  host.frames(28);
  EXPECT_EQ(probe.pings, 1);
  host.frames(3);
  EXPECT_EQ(probe.pings, 2);
  host.frames(163);  // 3.25 s in all: three whole passes, and the fourth has begun
  EXPECT_EQ(probe.pings, 3 * 3 + 1);

  // Steps that end exactly on an event's time fire it once, not again in the next step.
  player.play("Slide");
  probe.pings = 0;
  // Calling advance directly sets the step size. 0.25 is exact in binary, so steps end precisely
  // on 0.5 and 1. The counter was cleared after play, so the first event at 0 has to fire in the
  // first advance, not in play itself.
  for (int i = 0; i < 8; ++i) player.advance(0.25f);
  EXPECT_EQ(probe.pings, 2 * 3 + 1) << "two passes, and the event at 0 of the third";
}

TEST_F(Animation, EventsStartANamedRoutineOnAnotherObjectOncePerPass) {
  GameObject& controller = make("Controller");
  auto& probe = controller.addComponent<EventProbe>();
  GameObject& train = make("Train");
  auto& player = train.addComponent<AnimationPlayer>();
  AnimationClip c = slide("Ride", true);
  // Controller is not below Train, so the path starts with a slash instead of going down from the
  // animated object.
  AnimationEvent e = actionAt(0.25f, "blink", "/Controller");
  // Makes the name "blink" be looked up among the registered routines instead of the actions.
  e.routine = true;
  c.events = {e};
  player.clips.push_back(c);
  host.frames(78);  // 1.3 s: started at 0.25 s and 1.25 s
  EXPECT_EQ(probe.blinks, 2);
  EXPECT_EQ(probe.blinksDone, 1) << "the second start waits its 0.1 s";
}

TEST_F(Animation, AnEventNamesAScriptClassOrReportsOnceThatNoScriptAnswers) {
  GameObject& o = make("o");
  auto& probe = o.addComponent<EventProbe>();
  auto& player = o.addComponent<AnimationPlayer>();
  AnimationClip c = slide("Slide", true);
  AnimationEvent other = actionAt(0.1f, "ping");
  // The probe on this object does have "ping", but the event asks for another class, so it must
  // not be called.
  other.script = "SomeOtherScript";
  c.events = {other, actionAt(0.2f, "nobodyHasThis"), actionAt(0.3f, "ping", "Missing")};
  player.clips.push_back(c);
  log::clear();
  // 2.5 s reach each event three times, in passes one, two and three, so warning on every pass
  // would log nine messages.
  host.frames(150);
  EXPECT_EQ(probe.pings, 0);
  EXPECT_EQ(log::engineMessages().size(), 3u) << "one warning per faulty event, not one per pass";
}

TEST_F(Animation, AnEventThatPlaysAnotherStateEndsTheStepOfTheOldOne) {
  GameObject& o = make("o");
  auto& probe = o.addComponent<EventProbe>();
  auto& player = o.addComponent<AnimationPlayer>();
  probe.replayOn = &player;
  AnimationClip first = slide("Slide", false);
  // Both events share one time and "replay" is listed first, so "ping" is still waiting in the
  // same step when the state changes.
  first.events = {actionAt(0.5f, "replay"), actionAt(0.5f, "ping")};
  player.clips = {first, clip("Turn", false, {track("", AnimProperty::RotationZ, {{0, 0}, {1, 90}})})};
  host.frames(31);
  EXPECT_EQ(player.currentState(), "Turn");
  EXPECT_EQ(probe.pings, 0) << "the old state's later events do not fire";
  // Turn needs 60 frames from its start, so by now it has finished on exactly 90.
  host.frames(61);
  EXPECT_EQ(o.localRotation().z, 90.0f);
  EXPECT_EQ(probe.pings, 0);
}

TEST_F(Animation, APlayerSwitchedOffByAnotherPlayersEventStopsInThatFrame) {
  GameObject& a = make("a");
  auto& probe = a.addComponent<EventProbe>();
  auto& driver = a.addComponent<AnimationPlayer>();
  AnimationClip c = clip("Wait", false, {track("", AnimProperty::PositionX, {{0, 0}, {1, 1}})});
  c.events = {actionAt(0.49f, "switchOff")};  // fires in frame 30
  driver.clips.push_back(c);
  // b is made after a, and the test relies on a's player running first in a frame: b must still be
  // waiting for its turn when the event switches it off.
  GameObject& b = make("b");
  b.addComponent<AnimationPlayer>().clips.push_back(slide("Slide", false));
  probe.switchOff = &b;
  host.frames(29);
  // Taken after frame 29, one frame before the event, so any move in frame 30 would show.
  const float before = b.localPosition().x;
  host.frames(11);
  EXPECT_FALSE(b.activeSelf());
  EXPECT_EQ(b.localPosition().x, before) << "not moved in the frame that switched it off";
  EXPECT_EQ(AnimationPlayer::liveCount(), 1u);
}

TEST_F(Animation, DestroyingAnAnimatedObjectMidClipRemovesItsPlayerFromTheFrame) {
  GameObject& keep = make("keep");
  keep.addComponent<AnimationPlayer>().clips.push_back(slide("Slide", true));
  GameObject& gone = make("gone");
  gone.addComponent<AnimationPlayer>().clips.push_back(slide("Slide", true));
  host.frames(10);
  world::destroy(gone);
  // Gives the destruction time to take effect before the players are counted.
  host.frames(2);
  EXPECT_EQ(AnimationPlayer::liveCount(), 1u);
  host.frames(8);
  // 20 frames in all, so x is about 3.33: removing the other player neither skipped nor doubled a
  // step of this one.
  EXPECT_NEAR(keep.localPosition().x, 10 * 20.0f / 60, 1e-3);
  host.restart();
  EXPECT_EQ(AnimationPlayer::liveCount(), 0u) << "a replaced scene takes its players along";
}

TEST_F(Animation, ACopyOfAnAnimatedObjectPlaysItsOwnClipFromTheStart) {
  GameObject& o = make("o");
  GameObject& arm = make("Arm", &o);
  o.addComponent<AnimationPlayer>().clips.push_back(
      clip("Wave", false, {track("Arm", AnimProperty::RotationZ, {{0, 0}, {1, 60}})}));
  host.frames(30);
  // Copied while the original is half way, at 30 degrees. A copy that took over the clip time
  // would show 45 below instead of 15, and one that still wrote to the original's arm would
  // disturb its 45.
  GameObject& copy = world::instantiate(o, {5, 0, 0});
  host.frames(15);
  EXPECT_NEAR(arm.localRotation().z, 45, 1e-3);
  EXPECT_NEAR(copy.find("Arm")->localRotation().z, 15, 1e-3) << "the copy animates its own child";
}

}  // namespace
}  // namespace ll::test
