// The scenario runner on scenes built in code: paths, input commands, every expectation
// passing and failing with what was seen, the log mark, and restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "app/scenario/object_path.h"
#include "app/scenario/scenario_runner.h"
#include "game/flow/shell/parental_gate.h"
#include "game/state/game_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "platform/services/services.h"
#include "support/gate_keypad.h"

namespace ll::scenario {

// Feeds scenario text through the parser and the runner, against scenes assembled in code, and
// compares the returned failure, or its absence, with what each test expects. play() is the shared
// path: a parse error and a failed run both come back as a Failure, and an empty optional means
// success. The tables quote exact positions, texts and child indices from the menu scene, so a
// change to that scene usually means a change to the tables. Scripts act on shared state such as
// the world, the services and the log, which the scenario commands then inspect. The stream
// operator lets gtest print a Failure readably.
std::ostream& operator<<(std::ostream& os, const Failure& f) { return os << formatFailure("scn", f); }

namespace {

// Logs its pointer and back-key events, follows a drag, and counts its starts.
class Probe final : public ComponentOf<Probe, Behaviour> {
 public:
  // Scenarios refer to the component by this string, as in "expect enabled Train Probe true", and
  // failure messages list it, so renaming it breaks those cases.
  std::string_view typeName() const override { return "Probe"; }
  void start() override { log::line("start " + object().name()); }
  void update() override {
    const Input& in = world::input();
    if (in.keyPressed(Key::Back)) log::line("back");
    // The frame of the press already counts as held and the frame of the release does not: "key
    // back" must log "back held 1" and "hold back 30" must log "back held 30".
    if (in.keyHeld(Key::Back)) ++held_;
    if (in.keyReleased(Key::Back)) {
      log::line("back held " + std::to_string(held_));
      // Without the reset a second hold would add to the first, and the pointer and key test would
      // see 31 instead of 30.
      held_ = 0;
    }
  }
  void onPointerDown() override { log::line("down"); }
  void onPointerDrag() override {
    // The pointer position is in screen units, so it has to be converted before it can serve as an
    // object position.
    const Vec3 p = world::screenToWorld(world::input().pointerPosition());
    // Only x and y follow the pointer; z is pinned to 0, whatever depth the conversion gives.
    object().setPosition({p.x, p.y, 0});
  }
  void onPointerUp() override { log::line("up"); }

 private:
  int held_ = 0;
};

// Adds the main camera that every scene built here starts with. The scene owns the object; the
// returned reference is valid only as long as the scene keeps it.
GameObject& camera(Scene& s) {
  GameObject& cam = s.createRoot("Main Camera");
  cam.setTag("MainCamera");
  cam.setLocalPosition({0, 0, -10});
  cam.addComponent<Camera>();
  return cam;
}

// Scene 0: a menu with a button, texts, a bar and a draggable train; scene 2: nearly empty.
std::unique_ptr<Scene> menuScene() {
  auto s = std::make_unique<Scene>("MainMenu");
  camera(*s);
  GameObject& menu = s->createRoot("Menu");
  menu.addComponent<Canvas>();
  // The quotes inside the text make the "expect text" cases exercise escaping, both when the
  // scenario is parsed and when the failure message prints the text back.
  menu.createChild("Title").addComponent<Text>().text = "Little \"Loco\"";
  GameObject& play = menu.createChild("Play");
  play.setLocalPosition({0, -2, 0});
  Button& b = play.addComponent<Button>();
  b.size = {2, 1};
  // One click leaves a trace in five places: the log, the settings, the ad calls, the time scale
  // and a run value. Each has its own expectation command, so a single tap serves many cases, and
  // the restart test checks which traces survive.
  b.addListener([] {
    log::line("play");
    services().settings->setInt("PRIVACY", 1);
    services().ads->showBanner();
    world::time().setTimeScale(0.5f);
    game::GameManager::carColorrr = 3;
  });
  // Has no listener and cannot be clicked, so tapping it must leave the banner count at 0.
  menu.createChild("Locked").addComponent<Button>().interactable = false;
  menu.createChild("Bar").addComponent<Image>().setFillAmount(0.25f);
  // Two siblings share this name on purpose, to make "Menu/Item" ambiguous. They are children 4
  // and 5, after Title, Play, Locked and Bar, and messages tell them apart by those indices;
  // inserting a child earlier shifts them.
  menu.createChild("Item");
  menu.createChild("Item").setTag("Twin");
  GameObject& hidden = menu.createChild("Hidden");
  // Deep keeps its own active flag, so it is inactive only through this parent. That gives two
  // different reasons to report: "its own active flag is off" for Hidden and "its parent
  // Menu/Hidden is inactive" for Deep.
  hidden.setActive(false);
  hidden.createChild("Deep").setTag("Twin");
  GameObject& train = s->createRoot("Train");
  train.setTag("Player");
  train.setLocalPosition({2, 1, 0});
  // 450 less one full turn is 90, and -270 plus one full turn is 90 too, so "expect rotation Train
  // -270" holds only if angles are compared modulo 360.
  train.setLocalRotation({0, 0, 450});  // a turn and a quarter
  train.setLocalScale({1.5f, 1.5f, 1});
  // One expected message lists the train's components as "BoxCollider, Probe, Sprite", so removing
  // or renaming one of them breaks that case.
  train.addComponent<BoxCollider>().size = {1, 1};
  train.addComponent<Probe>();
  Sprite& look = train.addComponent<Sprite>();
  look.sortingOrder = 13;
  look.color.a = 0.5f;
  // A present but disabled component, which "expect enabled" must tell from one that is absent.
  s->createRoot("Gate").addComponent<BoxCollider>().setEnabled(false);
  s->createRoot("Slot").setLocalPosition({-4, -3, 0});
  s->createRoot("Twin");
  // Only the second Twin has a Wheel, so "Twin" alone is ambiguous while "Twin/Wheel" still leads
  // to a single object.
  s->createRoot("Twin").createChild("Wheel");
  return s;
}

// Builds a fresh scene on every call, so nothing a run does to its objects leaks into the next.
// When given, the counter goes up on each request, even for an unknown name, and must outlive the
// provider, which keeps the pointer.
SceneProvider codeScenes(int* builds = nullptr) {
  return [builds](std::string_view name) -> SceneBuild {
    if (builds) ++*builds;
    if (name == "MainMenu") return {menuScene(), ""};
    if (name == "SelectionScene" || name == "LoadingScene") {
      auto s = std::make_unique<Scene>(std::string(name));
      camera(*s);
      return {std::move(s), ""};
    }
    // A null scene together with a text is how a provider reports failure; the runner passes the
    // text on in its own message.
    return {nullptr, "no scene called " + std::string(name)};
  };
}

std::optional<Failure> play(ScenarioRunner& runner, const std::string& text) {
  const ParseResult r = parseScenario(text);
  // A typo in a test's scenario thus shows up as a failure with its line and text instead of
  // running half a script. The prefix keeps it apart from failures of the run itself.
  if (r.error) return Failure{r.error->line, r.error->source, "did not parse: " + r.error->message};
  return runner.run(r.scenario);
}

class Runner : public ::testing::Test {
 protected:
  // gtest makes a new fixture for each TEST_F, so tests do not share a runner, but the cases
  // looped over inside one test do.
  ScenarioRunner runner{RunnerOptions{codeScenes()}};
};

TEST_F(Runner, ResolvesNamesIndicesAndTags) {
  // This run must come first: findOne takes only a path and searches the live world, where the
  // menu scene stays after the run has ended.
  EXPECT_EQ(play(runner, "scene 0"), std::nullopt);
  struct Case {
    const char* path;
    const char* found;  // describe() of the one match, or a part of the error
    bool unique;
  };
  const Case cases[] = {
      {"Menu/Title", "Menu/Title", true},
      {"Menu/#0", "Menu/Title", true},
      {"Menu/#6/#0", "Menu/Hidden/Deep", true},
      {"Main Camera", "Main Camera", true},
      {"tag:Player", "Train", true},
      {"Twin/Wheel", "Twin/Wheel", true},
      {"Menu/#9", "no object at \"Menu/#9\"", false},
      {"Menu/Nothing", "no object at \"Menu/Nothing\"", false},
      {"tag:Nobody", "no active object has the tag \"Nobody\"", false},
      // Both items are listed, each in a form that tells it from the other.
      {"Menu/Item", "\"Menu/Item\" matches 2 objects: Menu/Item [Menu/#4]; Menu/Item [Menu/#5]", false},
      {"Twin", "\"Twin\" matches 2 objects: Twin [top-level 1 of 2]; Twin [top-level 2 of 2]", false},
      // Tags count only active objects: the inactive Deep is not among them.
      {"tag:Twin", "Menu/Item [Menu/#5]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Lookup l = findOne(c.path);
    if (c.unique) {
      // Asserts rather than expects, because the next line dereferences the object.
      ASSERT_NE(l.object, nullptr) << l.error;
      EXPECT_EQ(describe(*l.object), c.found);
    } else {
      EXPECT_EQ(l.object, nullptr);
      EXPECT_NE(l.error.find(c.found), std::string::npos) << l.error;
    }
  }
}

// Each scenario runs from scene 0; `ok` says whether its last line holds, and a failure's
// message must hold `seen`.
struct Expectation {
  const char* line;
  bool ok;
  const char* seen = "";
};

TEST_F(Runner, ExpectationsPassOrSayWhatWasSeen) {
  // Several pairs bracket a tolerance. The bar at 0.25 accepts 0.2505 but refuses 0.26; the train
  // at 2, 1 accepts 2.005 0.995 but refuses 2 1.1; its angle of 90 refuses 89.9. Loosening or
  // tightening a comparison too far turns one of each pair red.
  const Expectation cases[] = {
      {"expect active Menu/Title", true},
      {"expect active Menu/Hidden/Deep", false, "Menu/Hidden/Deep is inactive: its parent Menu/Hidden is inactive"},
      {"expect active Menu/Hidden", false, "its own active flag is off"},
      {"expect active Menu/Item", false, "matches 2 objects"},
      {"expect inactive Menu/Hidden/Deep", true},
      {"expect inactive Train", false, "Train is active"},
      {"expect inactive Nowhere", false, "no object at \"Nowhere\""},
      {"expect missing Menu/Gone", true},
      {"expect missing tag:Nobody", true},
      {"expect missing Menu/Item", false, "found 2 objects: Menu/Item [Menu/#4]; Menu/Item [Menu/#5]"},
      {"expect scene MainMenu", true},
      {"expect scene SelectionScene", false, "the scene is \"MainMenu\""},
      {"expect text Menu/Title \"Little \\\"Loco\\\"\"", true},
      {"expect text Menu/Title \"Little Loco\"", false, "the text is \"Little \\\"Loco\\\"\""},
      {"expect text Train \"x\"", false, "Train has no Text"},
      {"expect fill Menu/Bar 0.2505", true},
      {"expect fill Menu/Bar 0.26", false, "the fill amount is 0.25"},
      {"expect position Train 2.005 0.995", true},
      {"expect position Train 2 1.1", false, "the world position is 2 1"},
      {"expect rotation Train -270", true},
      {"expect rotation Train 89.9", false, "the world rotation is"},
      {"expect scale Train 1.5 1.5", true},
      {"expect scale Train 1 1", false, "the local scale is 1.5 1.5"},
      {"expect interactable Menu/Play true", true},
      {"expect order Train 13", true},
      {"expect order Train 3", false, "the sorting order is 13"},
      {"expect order Menu/Bar 0", false, "Menu/Bar has no Sprite"},
      {"expect alpha Train 0.5004", true},
      {"expect alpha Train 1", false, "the alpha is 0.5"},
      {"expect alpha Menu/Bar 1", true},
      {"expect alpha Slot 1", false, "Slot has no Sprite or Image"},
      {"expect enabled Gate BoxCollider false", true},
      {"expect enabled Train Probe true", true},
      {"expect enabled Train Probe false", false, "Probe is enabled"},
      {"expect enabled Gate BoxCollider true", false, "BoxCollider is not enabled"},
      {"expect enabled Train Camera true", false, "Train has no Camera; it has: BoxCollider, Probe, Sprite"},
      {"expect interactable Menu/Locked true", false, "the button is not interactable"},
      {"expect interactable Menu/Title false", false, "Menu/Title has no Button"},
      {"expect setting PRIVACY 0", false, "PRIVACY is not set"},
      {"expect nosetting PRIVACY", true},
      {"tap Menu/Play\nexpect setting PRIVACY 1", true},
      {"tap Menu/Play\nexpect setting PRIVACY 2", false, "PRIVACY is 1"},
      {"tap Menu/Play\nexpect nosetting PRIVACY", false, "PRIVACY is set to 1"},
      {"tap Menu/Play\nexpect ads banner 1", true},
      {"tap Menu/Play\nexpect ads interstitial 1", false, "got 0 interstitial calls"},
      {"tap Menu/Play\nexpect ads banner 2", false, "got 1 banner call"},
      {"tap Menu/Locked\nexpect ads banner 0", true},
      {"tap Menu/Play\nexpect timescale 0.5", true},
      {"expect timescale 0.5", false, "the time scale is 1"},
      {"tap Menu/Play\nexpect value GameManager.carColorrr 3.0004", true},
      {"expect value GameManager.carColorrr 3", false, "GameManager.carColorrr is 0"},
      {"expect value GameManager.showAds false", true},
      {"expect value GameManager.showAds 0", false, "GameManager.showAds is false"},
      {"set GameManager.carColorrr 4\nexpect value GameManager.carColorrr 4", true},
      {"set GameManager.carColorrr two", false, "\"two\" does not fit GameManager.carColorrr"},
      {"tap Menu/Nothing", false, "no object at \"Menu/Nothing\""},
      {"drag Train Menu/Item", false, "TO: \"Menu/Item\" matches 2 objects"},
  };
  for (const Expectation& c : cases) {
    SCOPED_TRACE(c.line);
    // The runner is reused, so the order of cases also checks that runs are independent: the case
    // expecting time scale 0.5 fails with 1, although an earlier case tapped Play and set it to
    // 0.5.
    const auto f = play(runner, std::string("scene 0\n") + c.line);
    if (c.ok) {
      // Reading f->message is fine here although f is normally empty: gtest evaluates the streamed
      // part only when the comparison fails, and then f holds a failure.
      EXPECT_EQ(f, std::nullopt) << f->message;
      continue;
    }
    ASSERT_TRUE(f);
    const int lastLine = 1 + static_cast<int>(std::count(c.line, c.line + std::strlen(c.line), '\n')) + 1;
    EXPECT_EQ(f->line, lastLine);
    EXPECT_NE(f->message.find(c.seen), std::string::npos) << f->message;
  }
}

TEST_F(Runner, UnknownRunValueFailsBeforeAnythingRuns) {
  int builds = 0;
  // The fixture's runner has no counter, so this test needs its own.
  ScenarioRunner counting{RunnerOptions{codeScenes(&builds)}};
  const auto f = play(counting, "scene 0\nexpect value GameManager.carColor 1");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->line, 2);
  EXPECT_NE(f->message.find("no run value is called GameManager.carColor"), std::string::npos);
  EXPECT_NE(f->message.find("GameManager.carColorrr"), std::string::npos) << "names the known ones";
  EXPECT_EQ(builds, 0);

  const auto set = play(counting, "scene 0\nset GameManager.carColor 1");
  ASSERT_TRUE(set);
  EXPECT_NE(set->message.find("no run value is called GameManager.carColor"), std::string::npos);
  // The counter is never reset between the two runs, so 0 here covers both.
  EXPECT_EQ(builds, 0);
}

// Scene 3 maps to the name EngineAssembling, which the provider does not know. The failure carries
// the provider's reason, and the scene loaded before it stays in place.
TEST_F(Runner, SceneThatCannotBeBuiltFailsWithTheReason) {
  const auto f = play(runner, "scene 0\nscene 3");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->line, 2);
  EXPECT_NE(f->message.find("no scene called EngineAssembling"), std::string::npos) << f->message;
  EXPECT_EQ(world::sceneName(), "MainMenu");
}

// The target number is readable at once, but the scene is still the menu until a frame passes, and
// what follows is the loading screen rather than scene 2. The scenario stops there and does not
// wait for the target.
TEST_F(Runner, LoadGoesThroughTheLoadingScreenOnTheNextFrame) {
  EXPECT_EQ(play(runner,
                 "scene 0\n"
                 "load 2\n"
                 "expect scene MainMenu\n"  // the switch waits for the next frame
                 "expect value LoadingScene.SceneNumber 2\n"
                 "frames 1\n"
                 "expect scene LoadingScene\n"),
            std::nullopt);
}

// Each matched line moves the log mark on, so the expected lines must be in the order they are
// written. Pressing the train and moving to Slot must bring it to -4 -3, since Probe follows the
// pointer, and the drag then leaves it at Play's 0 -2. The drag logs its own "down" and "up",
// which the search for "back" passes over.
TEST_F(Runner, PointerAndKeyCommandsReachTheScripts) {
  EXPECT_EQ(play(runner,
                 "scene 0\n"
                 "frames 1\n"
                 "expect log \"start Train\"\n"
                 "press Train\n"
                 "expect log \"down\"\n"
                 "moveto Slot 10\n"
                 "expect position Train -4 -3\n"
                 "release\n"
                 "expect log \"up\"\n"
                 "drag Train Menu/Play\n"
                 "expect position Train 0 -2\n"
                 "key back\n"
                 "expect log \"back\"\n"
                 "expect log \"back held 1\"\n"
                 "hold back 30\n"
                 "expect log \"back held 30\"\n"),
            std::nullopt);
}

TEST_F(Runner, LogMarkMovesPastEachMatchedLine) {
  // Whatever tail is added, the log then holds: start Train, down, up, down, up.
  const auto scenario = [](const char* tail) {
    return std::string(
               "scene 0\n"
               "frames 1\n"
               "tap Train\n"   // down, up
               "tap Train\n") +  // down, up
           tail;
  };
  // With that log, "up, down, up" matches the third, fourth and fifth lines. A third "up" fails
  // because the second match already used the last line. After one "down" another is still ahead,
  // so "nolog" fails; after two "up" nothing is left, so it holds.
  const Expectation cases[] = {
      {"expect log \"down\"\nexpect log \"down\"\nexpect log \"up\"", true},
      {"expect log \"up\"\nexpect log \"down\"\nexpect log \"up\"", true},
      {"expect log \"up\"\nexpect log \"up\"\nexpect log \"up\"", false, "nothing was written since"},
      {"expect log \"up\"\nexpect log \"up\"\nexpect nolog \"down\"", true},
      {"expect nolog \"down\"", false, "written since the run began"},
      {"expect log \"down\"\nexpect nolog \"down\"", false, "written after the last matched one"},
      {"expect log \"start Train\"\nexpect log \"start Train\"", false, "the last lines since: \"down\", \"up\""},
  };
  for (const Expectation& c : cases) {
    SCOPED_TRACE(c.line);
    const auto f = play(runner, scenario(c.line));
    // Checks both directions, so f may be empty when this fails; the message is therefore read
    // only if there is one.
    EXPECT_EQ(f.has_value(), !c.ok) << (f ? f->message : "");
    if (f) {
      EXPECT_NE(f->message.find(c.seen), std::string::npos) << f->message;
    }
  }
}

// The train's pointer-down plays "pop" through the headless audio device; "chime" is in the bank
// but never played.
TEST(RunnerSound, SoundMarkMovesPastEachMatchedSoundAndUnknownNamesFailBeforeTheRun) {
  // The bank outlives a single test. Starting empty keeps the list of known names in the last case
  // at exactly "chime, pop".
  soundBank().clear();
  const char* beep = R"({"voices": [{"wave": "sine", "freq": 440, "start": 0, "duration": 0.05, "attack": 0.01, "decay": 0.01, "sustain": 0.5, "release": 0.01, "volume": 1}]})";
  // addRecipe returns an error text, empty when the recipe was accepted. It is asserted because
  // the click listener below dereferences the "pop" entry without a check.
  ASSERT_EQ(soundBank().addRecipe("pop", beep), "");
  ASSERT_EQ(soundBank().addRecipe("chime", beep), "");
  // Wraps the menu scene rather than changing it once, because a restart builds the scene anew and
  // the listener has to be attached each time.
  const SceneProvider scenes = [](std::string_view name) -> SceneBuild {
    if (name != "MainMenu") return {nullptr, "no scene called " + std::string(name)};
    auto s = menuScene();
    GameObject* menu = nullptr;
    for (const auto& root : s->roots())
      if (root->name() == "Menu") menu = root.get();
    // Added beside the listener the button already has, so one tap on Menu/Play both logs "play"
    // and plays one "pop".
    menu->find("Play")->get<Button>()->addListener([] { audioDevice().play(*soundBank().find("pop"), false, 1.0f); });
    return {std::move(s), ""};
  };
  ScenarioRunner runner{RunnerOptions{scenes}};
  // The check before the taps shows that nothing has played yet; the two taps then give exactly
  // two pops for the cases to use up.
  const std::string taps = "scene 0\nframes 1\nexpect nosound pop\ntap Menu/Play\ntap Menu/Play\n";
  // Two matches consume both pops, so a third finds nothing. After one match the second pop is
  // still ahead, which makes "nosound" fail, unless a restart comes in between and leaves it
  // behind.
  const Expectation cases[] = {
      {"expect sound pop\nexpect sound pop\nexpect nosound chime", true},
      {"expect sound pop\nexpect sound pop\nexpect sound pop", false, "no sound was played since"},
      {"expect sound chime", false, "the last sounds since: pop, pop"},
      {"expect sound pop\nexpect nosound pop", false, "played after the last matched one"},
      {"expect sound pop\nrestart\nexpect nosound pop", true},
      {"expect sound whistle", false, "no sound is called whistle (there are: chime, pop)"},
  };
  for (const Expectation& c : cases) {
    SCOPED_TRACE(c.line);
    const auto f = play(runner, taps + c.line);
    EXPECT_EQ(f.has_value(), !c.ok) << (f ? f->message : "");
    if (f) {
      EXPECT_NE(f->message.find(c.seen), std::string::npos) << f->message;
    }
  }
  // Leaves the bank empty, so these two recipes do not show up in tests that run later in the same
  // process.
  soundBank().clear();
}

TEST_F(Runner, RestartKeepsSettingsAndResetsTheRun) {
  EXPECT_EQ(play(runner,
                 "scene 0\n"
                 "setting LevelPassed 4\n"
                 "online false\n"
                 "tap Menu/Play\n"
                 "expect value GameManager.carColorrr 3\n"
                 "expect ads banner 1\n"
                 "expect log \"play\"\n"
                 "restart\n"
                 "expect scene MainMenu\n"
                 "expect value GameManager.carColorrr 0\n"
                 "expect timescale 1\n"
                 "expect setting LevelPassed 4\n"
                 "expect setting PRIVACY 1\n"
                 "expect ads banner 0\n"
                 "expect nolog \"play\"\n"),
            std::nullopt);
  EXPECT_FALSE(runner.reachability().reachable()) << "the network stays as it was across a restart";
  EXPECT_EQ(play(runner, "expect nosetting LevelPassed"), std::nullopt)
      << "without a settings file each run starts from empty settings";
}

TEST(RunnerSettings, SettingsFileIsKeptBetweenTwoRuns) {
  // The random suffix keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("ll-scenario-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "settings.txt";
  std::filesystem::remove(file);
  {
    // The block ends the first store and runner before the second pair opens the file, so the
    // second run can learn the values only from disk. The store is declared first because the
    // runner's options point to it, and locals are destroyed in reverse order.
    FileSettings store(file);
    ScenarioRunner first{RunnerOptions{codeScenes(), &store}};
    EXPECT_EQ(play(first, "scene 0\ntap Menu/Play\nsetting ConsentSet 1\n"), std::nullopt);
  }
  {
    FileSettings store(file);
    ScenarioRunner second{RunnerOptions{codeScenes(), &store}};
    // Loads no scene, so PRIVACY cannot come from a new tap. IsWeRated was never written, which
    // shows that the second run does not simply find every name set.
    EXPECT_EQ(play(second, "expect setting PRIVACY 1\nexpect setting ConsentSet 1\nexpect nosetting IsWeRated"),
              std::nullopt);
  }
  std::filesystem::remove_all(dir);
}

TEST(RunnerScreenshots, WrittenOnlyWhenAFolderIsGiven) {
  std::vector<std::filesystem::path> shots;
  RunnerOptions options{codeScenes()};
  // Stands in for the real capture: it records the path and returns an empty string, which means
  // success. It captures the list by reference, so the list must outlive every runner that uses
  // it.
  options.screenshot = [&](const std::filesystem::path& f) {
    shots.push_back(f);
    return std::string();
  };
  const std::string scenario = "scene 0\nscreenshot menu\nframes 1\nscreenshot after";
  {
    ScenarioRunner skipping{options};
    EXPECT_EQ(play(skipping, scenario), std::nullopt);
  }
  // Without a folder the screenshot commands still parse and pass, but the callback is not called.
  EXPECT_TRUE(shots.empty());

  options.screenshotDir = "shots";
  {
    ScenarioRunner writing{options};
    EXPECT_EQ(play(writing, scenario), std::nullopt);
  }
  // Each name becomes a .png file in the folder, in script order.
  EXPECT_EQ(shots, (std::vector<std::filesystem::path>{"shots/menu.png", "shots/after.png"}));

  options.screenshot = [](const std::filesystem::path&) { return std::string("disk full"); };
  ScenarioRunner failing{options};
  EXPECT_EQ(play(failing, scenario), (Failure{2, "screenshot menu", "no screenshot: disk full"}));
}

}  // namespace
}  // namespace ll::scenario

namespace ll::scenario {
namespace {

// A menu whose button asks a gate; passing it writes "passed".
SceneProvider gateScene() {
  // Accepts any name and gives every one the same content, so "scene 0" works here without a name
  // check.
  return [](std::string_view name) -> SceneBuild {
    auto s = std::make_unique<Scene>(std::string(name));
    camera(*s);
    GameObject& ui = s->createRoot("UI");
    ui.addComponent<Canvas>();
    game::ParentalGate& gate = test::makeGateKeypad(ui);
    GameObject& ask = ui.createChild("Ask");
    ask.setLocalPosition({0, 3, 0});
    Button& b = ask.addComponent<Button>();
    b.size = {2, 1};
    // The listener holds a Ref rather than a plain reference, and tests it on each click, because
    // the gate is a separate object from the button.
    b.addListener([g = Ref<game::ParentalGate>(&gate)] {
      if (auto* p = g.get()) p->ask([] { log::line("passed"); });
    });
    return {std::move(s), ""};
  };
}

TEST(RunnerGate, AnswerTypesTheRightDigitsOrAWrongOneAndSaysWhenThereIsNoGate) {
  ScenarioRunner runner{RunnerOptions{gateScene()}};
  // The wrong answer has to come first: it leaves the gate open with nothing logged, while the
  // right one closes the gate and runs the callback, after which there would be nothing to answer.
  EXPECT_EQ(play(runner,
                 "scene 0\n"
                 "frames 1\n"
                 "tap UI/Ask\n"
                 "answer UI/Gate wrong\n"
                 "expect active UI/Gate\n"
                 "expect nolog \"passed\"\n"
                 "answer UI/Gate\n"
                 "expect inactive UI/Gate\n"
                 "expect log \"passed\"\n"),
            std::nullopt);
  // The same scene without the tap on Ask: the gate exists but has not been opened, which must
  // give a different message from an object that has no gate at all.
  const auto hidden = play(runner, "scene 0\nframes 1\nanswer UI/Gate\n");
  ASSERT_TRUE(hidden);
  EXPECT_NE(hidden->message.find("not showing"), std::string::npos) << hidden->message;
  const auto noGate = play(runner, "scene 0\nframes 1\nanswer UI/Ask\n");
  ASSERT_TRUE(noGate);
  EXPECT_NE(noGate->message.find("no ParentalGate"), std::string::npos) << noGate->message;
  EXPECT_TRUE(parseScenario("answer UI/Gate twice\n").error);
  // The press is never released, so the pointer is still down when "answer" needs it for the
  // keypad. This is refused while parsing, before anything runs.
  EXPECT_TRUE(parseScenario("press UI/Ask\nanswer UI/Gate\n").error) << "the pointer must be free";
}

}  // namespace
}  // namespace ll::scenario
