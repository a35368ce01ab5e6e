// Scene files with animation players, particle emitters and audio sources: a good file builds
// components that play as written; each kind of fault is named down to the field.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/render/animation_player.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

// Gives scene files one action and one routine to name, and counts the calls to each, so a test
// can see that events read from text reach a script.
class ReaderProbe final : public Script<ReaderProbe> {
 public:
  static constexpr std::string_view kName = "ReaderProbe";
  int honks = 0;
  int moves = 0;
  void honk() { ++honks; }
  // The routine ends at once, so moves counts starts; the co_return is what makes the function a
  // coroutine.
  Routine moving() {
    ++moves;
    co_return;
  }
};

// Runs before main, because loading a scene checks script classes, actions and routines by name
// and refuses those it does not know.
const bool registered = [] {
  registerScript<ReaderProbe>("ReaderProbe").action("honk", &ReaderProbe::honk).routine("moving", &ReaderProbe::moving);
  return true;
}();

class EffectReaders : public EngineFixture {
 protected:
  // Sets up the one picture and the one sound that scene files here may name; the misspelt
  // "sparkk" and "bep" further down must miss them.
  EffectReaders() {
    assets.addImage("spark");
    assets.addSound("beep");
    // addRecipe returns its error as text, empty on success. EXPECT is used because the ASSERT
    // macros cannot be used in a constructor.
    EXPECT_EQ(soundBank().addRecipe("beep", R"({"gain": 0.5, "voices": [{"wave": "sine", "freq": 440, "freqEnd": 440, "start": 0, "duration": 0.5,
    "attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1, "volume": 0.8}]})"), "");
    // The device is not owned by the fixture, so voices left by an earlier test are dropped before
    // this one looks at it.
    defaultAudioDevice().reset();
  }
  // The catalog goes in by address, and picture and sound names in the text are checked against
  // it. The result holds either a scene or an error.
  SceneBuild load(const std::string& text) { return loadSceneText("Fx", text, {{}, &assets}); }
  AssetCatalog assets;
};

// "Train" (with a "Wheel" child carrying a sprite) and "Controller" with a ReaderProbe; the
// train's components are given.
std::string scene(const std::string& trainComponents) {
  // The argument is pasted between the brackets of Train's list, so several components need commas
  // between them and none at the end. Controller stands outside Train, which makes it a target
  // beyond the animated object. Wheel has a Sprite and Train itself nothing coloured, and the
  // colour tracks below depend on that.
  return R"({"objects": [
    {"name": "Controller", "components": [{"script": "ReaderProbe"}]},
    {"name": "Train", "components": [)" +
         trainComponents + R"(],
     "children": [{"name": "Wheel", "components": [{"type": "Sprite"}]}]}]})";
}

// Ride comes second, so it plays first only if defaultState is read. Its tracks cover the object
// itself, a child's colour and a child's active flag, and its events cover an action without a
// script class and a routine with one.
constexpr const char* kGoodPlayer = R"({"type": "AnimationPlayer", "defaultState": "Ride", "clips": [
    {"name": "TrainTurnRight", "loop": false, "tracks": [{"property": "rotation.z", "keys": [[0, 0], [0.5, -15]]}]},
    {"name": "Ride", "length": 1, "tracks": [
        {"property": "position.x", "keys": [[0, 0], [1, 10]]},
        {"path": "Wheel", "property": "color.a", "keys": [[0, 1], [1, 0]]},
        {"path": "Wheel", "property": "active", "keys": [[0, true], [0.75, false]]}],
     "events": [{"time": 0.25, "target": "Controller", "action": "honk"},
                {"time": 0.5, "target": "Controller", "script": "ReaderProbe", "routine": "moving"}]}]})";

TEST_F(EffectReaders, AGoodFileBuildsComponentsThatPlayAsWritten) {
  // The added text opens with a comma because it continues the component list after the player.
  const std::string text = scene(std::string(kGoodPlayer) + R"(,
    {"type": "ParticleEmitter", "bursts": [{"time": 0, "count": 12}], "lifetime": 0.8, "image": "spark",
     "startColor": "#FFCC00", "gravity": [0, -3], "sortingOrder": 22, "worldSpace": false, "seed": 9, "maxParticles": 40},
    {"type": "AudioSource", "clip": "beep", "loop": true, "volume": 0.5, "playOnStart": true})");
  SceneBuild b = load(text);
  // Stops here on a failed load, showing the loader's message, since the lines below need the
  // scene.
  ASSERT_TRUE(b.scene) << b.error;
  // The scene is handed over, so from here on its objects are found through world and no longer
  // through b.
  host.show(std::move(b.scene));

  GameObject& train = *world::find("Train");
  auto& player = *train.get<AnimationPlayer>();
  ASSERT_EQ(player.clips.size(), 2u);
  // Tracks keep the order of the file, so index 2 is the Wheel's "active" track.
  EXPECT_EQ(player.clips[1].tracks[2].property, AnimProperty::Active);
  auto& emitter = *train.get<ParticleEmitter>();
  EXPECT_EQ(emitter.image, "spark");
  EXPECT_EQ(emitter.sortingOrder, 22);
  EXPECT_FALSE(emitter.worldSpace);
  // The green part of #FFCC00 is CC, 204 of 255, which is 0.8.
  EXPECT_NEAR(emitter.startColor.g, 0.8f, 1e-6);
  auto& sound = *train.get<AudioSource>();
  EXPECT_TRUE(sound.isPlaying()) << "plays on start";
  // Looks at the device's own voice, so the loop flag has to get from the file through the
  // component to the playing sound.
  EXPECT_TRUE(defaultAudioDevice().voice(sound.voice())->loop);

  auto& probe = *world::find("Controller")->get<ReaderProbe>();
  // 31 frames are 0.517 s, just past both events at 0.25 and 0.5, and still in the first pass, so
  // each has fired once.
  host.frames(31);
  EXPECT_EQ(player.currentState(), "Ride");
  EXPECT_NEAR(train.localPosition().x, 31 * 10.0f / 60, 1e-3);
  EXPECT_EQ(probe.honks, 1);
  EXPECT_EQ(probe.moves, 1);
  // 51 frames are 0.85 s, past the Wheel's key at 0.75 that switches it off and before the loop
  // would switch it on again.
  host.frames(20);
  EXPECT_FALSE(train.find("Wheel")->activeSelf());
  EXPECT_TRUE(player.play("TrainTurnRight"));
}

TEST_F(EffectReaders, ACopyOfAnAnimatedObjectSendsItsEventsToTheSameOutsideTarget) {
  SceneBuild b = load(scene(kGoodPlayer));
  ASSERT_TRUE(b.scene) << b.error;
  host.show(std::move(b.scene));
  // The copy holds its own player and Wheel, but Controller is outside what was copied, so both
  // trains must find the same one.
  world::instantiate(*world::find("Train"), {0, 3, 0});
  // 20 frames are 0.333 s, past the "honk" at 0.25 in both players. One call from each makes 2; a
  // copy that lost its target would leave 1.
  host.frames(20);
  EXPECT_EQ(world::find("Controller")->get<ReaderProbe>()->honks, 2);
}

TEST_F(EffectReaders, EachKindOfFaultIsNamedDownToTheField) {
  struct Case {
    const char* what;
    std::string components;
    std::string expected;
  };
  // Wraps the body in a single clip named "A", so faults built with it are reported under
  // clips[0]. The body must not start with a comma. Cases that need two clips or a defaultState
  // write out the whole component.
  auto player = [](const std::string& clipBody) {
    return R"({"type": "AnimationPlayer", "clips": [{"name": "A", )" + clipBody + "}]}";
  };
  // The expected text is a part of the message, so some cases include the object's name and others
  // start at the component or deeper. Indices count from 0: of the key times 0, 0.5 and 0.5 the
  // third breaks the rise, so keys[2] is named. A path is reported where it is written, even when
  // the trouble is the object it leads to, as with a colour track on Train.
  const Case cases[] = {
      {"unknown property", player(R"("tracks": [{"property": "rotation.w", "keys": [[0, 0]]}])"),
       R"(Train: AnimationPlayer.clips[0].tracks[0].property: unknown "rotation.w"; expected one of: position.x)"},
      {"times that do not rise", player(R"("tracks": [{"property": "scale.x", "keys": [[0, 1], [0.5, 2], [0.5, 3]]}])"),
       "Train: AnimationPlayer.clips[0].tracks[0].keys[2]: times must rise"},
      {"key that is not a pair", player(R"("tracks": [{"property": "scale.x", "keys": [[0, 1, 2]]}])"),
       "AnimationPlayer.clips[0].tracks[0].keys[0]: expected [time, value]"},
      {"active key between on and off", player(R"("tracks": [{"path": "Wheel", "property": "active", "keys": [[0, 0.5]]}])"),
       "AnimationPlayer.clips[0].tracks[0].keys[0]: expected [time, 0 or 1]"},
      {"track on a missing child", player(R"("tracks": [{"path": "Wheels", "property": "scale.x", "keys": [[0, 1]]}])"),
       R"(AnimationPlayer.clips[0].tracks[0].path: no object at "./Wheels")"},
      {"track path leaving the object", player(R"("tracks": [{"path": "../Controller", "property": "scale.x", "keys": [[0, 1]]}])"),
       "AnimationPlayer.clips[0].tracks[0].path: \"../Controller\" is not a path below the animated object"},
      {"colour of an object with nothing coloured", player(R"("tracks": [{"property": "color.a", "keys": [[0, 1]]}])"),
       "AnimationPlayer.clips[0].tracks[0].path: object \"Train\" has no Sprite, Image or Text"},
      {"key after the length", player(R"("length": 1, "tracks": [{"property": "scale.x", "keys": [[0, 1], [2, 1]]}])"),
       "AnimationPlayer.clips[0].tracks[0]: has keys after the clip's length"},
      {"unknown clip field", player(R"("looping": true)"),
       "AnimationPlayer.clips[0].looping: unknown field; expected one of: name, loop, length, tracks, events"},
      {"two states of one name",
       R"({"type": "AnimationPlayer", "clips": [{"name": "Ride"}, {"name": "Ride"}]})",
       R"(AnimationPlayer.clips[1].name: "Ride" is already the name of clips[0])"},
      {"unknown default state", R"({"type": "AnimationPlayer", "defaultState": "Idle", "clips": [{"name": "Ride"}]})",
       R"(AnimationPlayer.defaultState: no clip is named "Idle")"},
      {"event on a missing object", player(R"("events": [{"time": 0, "target": "Controler", "action": "honk"}])"),
       R"(AnimationPlayer.clips[0].events[0].target: no object at "Controler")"},
      {"event target without the action", player(R"("events": [{"time": 0, "target": "Controller", "action": "beep"}])"),
       R"(AnimationPlayer.clips[0].events[0].target: object "Controller" has no script with action "beep")"},
      {"event on the own object, which has no script", player(R"("events": [{"time": 0, "routine": "moving"}])"),
       R"(events[0].target: object "Train" has no script with routine "moving")"},
      {"event with an action and a routine", player(R"("events": [{"target": "Controller", "action": "honk", "routine": "moving"}])"),
       "AnimationPlayer.clips[0].events[0].action: expected exactly one of"},
      {"event naming an unknown script", player(R"("events": [{"target": "Controller", "script": "Nobody", "action": "honk"}])"),
       R"(AnimationPlayer.clips[0].events[0].script: unknown script class "Nobody")"},
      {"events out of order",
       player(R"("events": [{"time": 0.5, "target": "Controller", "action": "honk"}, {"time": 0.2, "target": "Controller", "action": "honk"}])"),
       "AnimationPlayer.clips[0].events[1]: times must not fall"},
      {"emitter without a pool", R"({"type": "ParticleEmitter", "maxParticles": 0})", "Train: ParticleEmitter.maxParticles: expected 1 ..."},
      {"burst after its cycle", R"({"type": "ParticleEmitter", "duration": 1, "bursts": [{"time": 1.5, "count": 3}]})",
       "ParticleEmitter.bursts[0].time: expected seconds within the cycle"},
      {"burst with a typo", R"({"type": "ParticleEmitter", "bursts": [{"time": 0, "cuont": 3}]})",
       "ParticleEmitter.bursts[0].cuont: unknown field"},
      {"particles that never live", R"({"type": "ParticleEmitter", "lifetime": 0})", "ParticleEmitter.lifetime: expected seconds above 0"},
      {"unknown particle picture", R"({"type": "ParticleEmitter", "image": "sparkk"})",
       R"(ParticleEmitter.image: unknown picture "sparkk")"},
      {"unknown clip", R"({"type": "AudioSource", "clip": "bep"})", R"(Train: AudioSource.clip: unknown sound "bep")"},
      {"volume above full", R"({"type": "AudioSource", "clip": "beep", "volume": 2})", "AudioSource.volume: expected 0 ... 1"},
      {"playing on start with no clip", R"({"type": "AudioSource", "playOnStart": true})", "AudioSource.clip: missing"},
  };
  // The scenes are loaded but never shown, so no case leaves objects behind for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneBuild b = load(scene(c.components));
    // One faulty field is enough to refuse the whole scene, although Controller and Wheel are in
    // order.
    EXPECT_FALSE(b.scene);
    // Searches the message instead of comparing it whole, and prints all of it on a mismatch to
    // show which fault was reported instead.
    EXPECT_NE(b.error.find(c.expected), std::string::npos) << "error was:\n" << b.error;
  }
}

}  // namespace
}  // namespace ll::test
