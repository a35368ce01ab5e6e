// The grown-ups' corner on small scenes read from text: the gate before the panel, the music and
// sounds switches (at once, and after the app is started again), the play-time limit sending the
// next change of scene to the sleeping trains, and the gate waking them.
#include "game/little_hands/grown_ups_corner.h"
#include "game/little_hands/play_time_guard.h"
#include "game/little_hands/trains_sleeping.h"
#include "game/little_hands/play_clock.h"
#include "game/little_hands/play_time.h"
#include "game/little_hands/grown_up_choices.h"

#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/parental_gate.h"
#include "platform/audio/audio_mix.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::GrownUpsCorner;
using game::ParentalGate;
using game::PlayTime;
namespace keys = game::keys;

// Ends without a comma, because both scene texts add their own after it.
constexpr const char* kCamera =
    R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
        "components": [{"type": "Camera"}]})";

// A button that calls one method of the Controller's GrownUpsCorner, with the Label child that
// labelOf() reads. A negative arg leaves the "arg" key out altogether, while 0 is written, since
// SetLimit needs it for "no limit": arg 10 gives "method": "SetLimit", "arg": 10.
std::string pill(const char* name, float x, float y, const char* method, int arg = -1) {
  const std::string a = arg >= 0 ? ", \"arg\": " + std::to_string(arg) : "";
  return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(]}, "components": [{"type": "Image", "size": [2, 1.2]},
     {"type": "Button", "size": [2, 1.2], "onClick": [{"target": "Controller", "script": "GrownUpsCorner",
      "method": ")" + method + "\"" + a + R"(}]}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]})";
}

// The object names here are a contract: the Controller's references and the tests' at() and
// shown() calls use the same paths, such as UI/Panel/Music. The panel starts inactive, so a test
// that finds it shown knows that something opened it. The tests ask the gate for its answer, so
// they don't depend on what the seed produces.
std::string menuText() {
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "GrownUpsButton", "transform": {"position": [6.5, -3.9]}, "components": [
        {"type": "Image", "size": [1.2, 1.2]}, {"type": "Button", "size": [1.2, 1.2], "onClick": [
          {"target": "Controller", "script": "GrownUpsCorner", "method": "Open"}]}]},
      {"name": "Panel", "active": false, "children": [
        {"name": "Dim", "components": [{"type": "Image", "size": [16, 11], "touchTarget": true}]},)" +
         pill("Music", 2, 1.5, "ToggleMusic") + "," + pill("Sounds", 2, 0, "ToggleSounds") + "," +
         pill("Limit0", -3.6f, -2.6f, "SetLimit", 0) + "," + pill("Limit10", -1.2f, -2.6f, "SetLimit", 10) + "," +
         pill("Limit20", 1.2f, -2.6f, "SetLimit", 20) + "," + pill("Limit30", 3.6f, -2.6f, "SetLimit", 30) + "," +
         pill("Close", 5, 3, "Close") + R"(]},
      {"prefab": "ParentalGate", "name": "Gate", "overrides": {"components": {"ParentalGate": {"seed": 7}}}}]},
    {"name": "Controller", "components": [{"script": "GrownUpsCorner", "gate": "UI/Gate", "panel": "UI/Panel",
      "musicSwitch": "UI/Panel/Music", "soundsSwitch": "UI/Panel/Sounds",
      "limitChoices": ["UI/Panel/Limit0", "UI/Panel/Limit10", "UI/Panel/Limit20", "UI/Panel/Limit30"]}]}
  ]})";
}

// The gate sits at UI/Gate as in the menu, so gate(), type() and wrongAnswer() work unchanged in
// both scenes.
std::string sleepingText() {
  return std::string(R"({"objects": [)") + kCamera + R"(,
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Wake", "transform": {"position": [6.5, -3.9]}, "components": [
        {"type": "Image", "size": [1.2, 1.2]}, {"type": "Button", "size": [1.2, 1.2], "onClick": [
          {"target": "Controller", "script": "TrainsSleeping", "method": "WakeUp"}]}]},
      {"prefab": "ParentalGate", "name": "Gate", "overrides": {"components": {"ParentalGate": {"seed": 9}}}}]},
    {"name": "Controller", "components": [{"script": "TrainsSleeping", "gate": "UI/Gate"}]}
  ]})";
}

// Runs the corner, the gate, the guard and the clock together over scenes made on demand. Tests
// act through taps and typed digits, then read the stored settings, the audio channels and the
// current scene.
class GrownUps : public EngineFixture {
 protected:
  // The provider notes each name before it builds the scene, so a test can tell which scenes were
  // asked for and in what order. Names other than the two text scenes give an empty scene, and
  // LoadingScene gets only the guard. A change of scene therefore rests there unless the guard
  // sends it on.
  GrownUps() {
    host.useScenes([this](std::string_view name) {
      opened.emplace_back(name);
      const SceneLoadOptions opts{std::string(LL_SOURCE_DIR) + "/scenes", nullptr};
      if (name == "Menu") return loadSceneText(name, menuText(), opts);
      if (name == "TrainsSleeping") return loadSceneText(name, sleepingText(), opts);
      auto s = std::make_unique<Scene>(std::string(name));
      if (name == "LoadingScene") s->createRoot("Guard").addComponent<game::PlayTimeGuard>();
      return SceneBuild{std::move(s), {}};
    });
  }
  // The channel switches are not part of the fixture, so a test that turned one off would
  // otherwise leave it off for the tests after it.
  ~GrownUps() override {
    setChannelOn(AudioChannel::Music, true);
    setChannelOn(AudioChannel::Sounds, true);
  }
  // A failed ASSERT here returns from this helper only, and the test itself goes on. The last
  // engine message is added because a scene that fails to load may have its reason there.
  void open(const char* scene) {
    world::loadScene(scene);
    host.frames(2);
    ASSERT_EQ(world::sceneName(), scene) << (log::engineMessages().empty() ? "" : log::engineMessages().back());
  }
  // The object must exist, as the result is dereferenced even after the failed check; use shown()
  // for a path that may be missing.
  GameObject& at(const std::string& path) {
    GameObject* o = world::find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // A missing object counts as hidden, and so does an active one under an inactive parent.
  bool shown(const std::string& path) {
    GameObject* o = world::find(path);
    return o && o->activeInHierarchy();
  }
  ParentalGate& gate() { return *at("UI/Gate").get<ParentalGate>(); }
  // Each digit taps the key object named after it: "42" taps UI/Gate/Key4, then UI/Gate/Key2.
  void type(const std::string& digits) {
    for (char c : digits) host.tap(at(std::string("UI/Gate/Key") + c));
  }
  // Changes only the first digit, so the length stays right and the result always differs: "42"
  // becomes "52" and "95" becomes "05". The answer must not be empty.
  std::string wrongAnswer() {
    std::string w = gate().answer();
    w[0] = w[0] == '9' ? '0' : static_cast<char>(w[0] + 1);
    return w;
  }
  // Needs the menu scene open and the gate closed.
  void openPanel() {
    host.tap(at("UI/GrownUpsButton"));
    type(gate().answer());
    ASSERT_TRUE(shown("UI/Panel"));
  }
  std::string labelOf(const std::string& path) { return at(path + "/Label").get<Text>()->text; }
  // Sets the play time as if `seconds` had been played since the spell began.
  static void played(double seconds) { PlayTime::seconds = seconds; }

  std::vector<std::string> opened;
};

// Walks the three ways through the gate in turn: a wrong answer, closing it, and a right answer.
// Only the last may show the panel.
TEST_F(GrownUps, ThePanelOpensOnlyBehindARightAnswerAndTheGateAlwaysLetsGo) {
  open("Menu");
  host.tap(at("UI/GrownUpsButton"));
  ASSERT_TRUE(gate().showing());
  EXPECT_FALSE(shown("UI/Panel"));

  type(wrongAnswer());
  EXPECT_TRUE(gate().showing()) << "a wrong answer asks again";
  EXPECT_FALSE(shown("UI/Panel"));

  host.tap(at("UI/Gate/CloseButton"));
  EXPECT_FALSE(gate().showing());
  EXPECT_FALSE(shown("UI/Panel")) << "closing the gate opens nothing";

  // The answer is read afresh after reopening, so the test holds whether or not the gate has
  // changed its question.
  host.tap(at("UI/GrownUpsButton"));
  type(gate().answer());
  EXPECT_FALSE(gate().showing());
  EXPECT_TRUE(shown("UI/Panel"));
  host.tap(at("UI/Panel/Close"));
  EXPECT_FALSE(shown("UI/Panel"));
}

// Checks each switch in three places, the live channel, the stored value and the label, then plays
// through a restart.
TEST_F(GrownUps, TheSwitchesActAtOnceAreStoredAndHoldAfterARestart) {
  open("Menu");
  openPanel();
  EXPECT_EQ(labelOf("UI/Panel/Music"), "On");
  host.tap(at("UI/Panel/Music"));
  EXPECT_FALSE(channelOn(AudioChannel::Music));
  EXPECT_TRUE(channelOn(AudioChannel::Sounds));
  EXPECT_EQ(settings.getInt(keys::kMusicOn), 0);
  EXPECT_EQ(labelOf("UI/Panel/Music"), "Off");
  host.tap(at("UI/Panel/Sounds"));
  EXPECT_FALSE(channelOn(AudioChannel::Sounds));
  EXPECT_EQ(settings.getInt(keys::kSoundsOn), 0);

  // The app again: the run starts with the stored choices (the app sets the store up first),
  // and the menu reads them too; without a store both are on.
  services().settings = nullptr;
  // With no store the channel comes back on although it was just switched off, which shows that
  // the reset sets the channels anew. The second reset, with the store back, must then turn it off
  // again.
  resetRunState();
  EXPECT_TRUE(channelOn(AudioChannel::Music));
  services().settings = &settings;
  resetRunState();
  EXPECT_FALSE(channelOn(AudioChannel::Music));
  // Turned on by hand so that the channel disagrees with the store; otherwise the check after
  // opening the menu would pass on what the reset left behind.
  setChannelOn(AudioChannel::Music, true);
  open("Menu");
  EXPECT_FALSE(channelOn(AudioChannel::Music));
  EXPECT_FALSE(channelOn(AudioChannel::Sounds));
  openPanel();
  EXPECT_EQ(labelOf("UI/Panel/Music"), "Off");
  host.tap(at("UI/Panel/Music"));
  EXPECT_TRUE(channelOn(AudioChannel::Music));
  EXPECT_EQ(settings.getInt(keys::kMusicOn), 1);
}

// A switch counts only as 0 or 1 and a limit only as one of the offered choices. Anything else
// reads as the default: switches on, no limit.
TEST_F(GrownUps, DamagedOrOutOfRangeStoredValuesReadAsTheirDefaults) {
  struct Case {
    int music, sounds, limit;
    bool musicOn, soundsOn;
    int limitRead;
  };
  // In the second case 7 and -3 are neither 0 nor 1, so both switches read as on, and 15 minutes
  // is not offered, so the limit reads as 0. A bad value does not spoil its neighbours: in the
  // fourth case sounds 0 and limit 30 still hold beside a huge music value.
  for (const Case& c : {Case{0, 1, 20, false, true, 20}, Case{7, -3, 15, true, true, 0},
                        Case{1, 0, -10, true, false, 0}, Case{2147483647, 0, 30, true, false, 30},
                        Case{1, 1, 1 << 30, true, true, 0}}) {
    settings.setInt(keys::kMusicOn, c.music);
    settings.setInt(keys::kSoundsOn, c.sounds);
    settings.setInt(keys::kPlayLimit, c.limit);
    const game::GrownUpChoices read = game::readGrownUpChoices();
    EXPECT_EQ(read.music, c.musicOn) << c.music;
    EXPECT_EQ(read.sounds, c.soundsOn) << c.sounds;
    EXPECT_EQ(read.limitMinutes, c.limitRead) << c.limit;
  }
  EXPECT_EQ(MemorySettings{}.hasKey(keys::kMusicOn), false);
  services().settings = nullptr;  // no store at all: every default
  EXPECT_TRUE(game::readGrownUpChoices().music);
  EXPECT_EQ(game::readGrownUpChoices().limitMinutes, 0);
}

// Follows one spell of play from choosing the limit, past its end, to the sleeping trains and back
// to the scene first asked for.
TEST_F(GrownUps, TheLimitSendsTheNextChangeToTheSleepingTrainsAndOnlyTheGateWakesThem) {
  open("Menu");
  openPanel();
  host.tap(at("UI/Panel/Limit10"));
  EXPECT_EQ(settings.getInt(keys::kPlayLimit), 10);
  // The chosen limit is marked by the corner's onColor; only the red part is compared.
  EXPECT_EQ(at("UI/Panel/Limit10").get<Image>()->color.r, at("Controller").get<GrownUpsCorner>()->onColor.r);
  host.tap(at("UI/Panel/Close"));

  // Over the limit in the middle of a scene: the scene goes on.
  played(10 * 60 + 1);
  // The clock now stands at 601 seconds, one past 10 x 60, yet passing time alone must not change
  // the scene.
  host.seconds(2);
  EXPECT_EQ(world::sceneName(), "Menu");

  // The next change goes to the sleeping trains instead.
  game::LoadingScene::LoadScene(3);
  // The change goes by way of LoadingScene, where the guard sits, so it takes more than one frame
  // to reach the sleeping trains.
  host.frames(3);
  ASSERT_EQ(world::sceneName(), "TrainsSleeping");
  host.seconds(3);
  EXPECT_EQ(world::sceneName(), "TrainsSleeping");
  EXPECT_FALSE(gate().showing());

  // A wrong answer and a closed gate leave the trains asleep.
  host.tap(at("UI/Wake"));
  // The gate stays up after a wrong answer, so it has to be closed before the next tap on Wake.
  type(wrongAnswer());
  host.tap(at("UI/Gate/CloseButton"));
  host.frames(3);
  EXPECT_EQ(world::sceneName(), "TrainsSleeping");

  // A right answer: a new spell of play, on to where the child was going.
  host.tap(at("UI/Wake"));
  type(gate().answer());
  host.frames(3);
  // Waking goes through LoadingScene and its guard again. Had the clock not been set back, the
  // guard would still find the limit passed. Scene 3, asked for before the detour, must have been
  // kept.
  EXPECT_EQ(world::sceneName(), "LoadingScene");
  EXPECT_EQ(game::LoadingScene::SceneNumber, 3);
  // Below one second rather than exactly zero, because the frames since waking may already count.
  EXPECT_LT(PlayTime::seconds.value(), 1.0);
}

// The expected sums build on each other, so the order of the steps matters: 2 seconds of play,
// then one capped frame, then 1 more second.
TEST_F(GrownUps, TheClockCountsPlayOnlyAndOnceAcrossScenes) {
  open("Menu");
  host.seconds(2);
  EXPECT_NEAR(PlayTime::seconds, 2.0, 0.05);
  // A single frame of 10800 seconds may add no more than kMaxFrameSeconds.
  host.frame(3 * 3600.0);  // the phone was put away for three hours
  EXPECT_NEAR(PlayTime::seconds, 2.0 + PlayTime::kMaxFrameSeconds, 0.05);
  world::time().setTimeScale(0);  // a pop-up stops the game's time: play goes on
  // This second must count although game time stands still, so the clock can't run on scaled time.
  host.seconds(1);
  EXPECT_NEAR(PlayTime::seconds, 3.0 + PlayTime::kMaxFrameSeconds, 0.05);
  world::time().setTimeScale(1);
  // Three rounds of menu and loading screen: a clock made anew for each scene while the old one
  // lived on would show up as a count above one.
  for (int i = 0; i < 3; ++i) {
    open("Menu");
    game::LoadingScene::LoadScene(2);
    host.frames(3);
  }
  int clocks = 0;
  world::visitAll([&clocks](GameObject& o) { clocks += o.get<game::PlayClock>() ? 1 : 0; });
  EXPECT_EQ(clocks, 1);
}

// The counterpart of the sleeping-trains test: here the guard must let the change through.
TEST_F(GrownUps, UnderTheLimitOrWithNoneTheChangeGoesWhereItWasAsked) {
  struct Case {
    int limit;
    double played;
  };
  // Limit 0 means none, so five hours pass; 19 minutes are under 20; and 7 is not an offered
  // choice, so it reads as no limit and an hour passes too.
  for (const Case& c : {Case{0, 5 * 3600.0}, Case{20, 19 * 60.0}, Case{7, 3600.0}}) {
    // The list gathers names across the cases, so it is emptied for each one.
    opened.clear();
    settings.setInt(keys::kPlayLimit, c.limit);
    played(c.played);
    game::LoadingScene::LoadScene(4);
    host.frames(3);
    EXPECT_EQ(world::sceneName(), "LoadingScene") << c.limit;
    // Exactly one name shows that there was no detour, not even one that came back.
    EXPECT_EQ(opened, std::vector<std::string>{"LoadingScene"}) << c.limit;
  }
}

// Already 25 minutes in, picking 20 would put the child over the limit at once if the clock were
// not restarted. Tapping the limit already set must leave the clock alone, or repeated taps would
// keep extending the play: 1500 seconds stay above 1440.
TEST_F(GrownUps, ChoosingANewLimitCountsFromThen) {
  open("Menu");
  openPanel();
  played(25 * 60.0);
  host.tap(at("UI/Panel/Limit20"));
  EXPECT_LT(PlayTime::seconds.value(), 1.0) << "a new limit never sends the child to sleep at once";
  played(25 * 60.0);
  host.tap(at("UI/Panel/Limit20"));  // the same choice again changes nothing
  EXPECT_GT(PlayTime::seconds.value(), 24 * 60.0);
}

}  // namespace
}  // namespace ll::test
