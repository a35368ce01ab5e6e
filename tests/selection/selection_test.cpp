// The level selection on a small carousel built for the test: the unlock table, the glides and
// the arrows, the rim rule, the image scale, the back key, the locks and the train actions.
#include <optional>

#include "game/flow/loading/loading_scene.h"
#include "game/flow/menu/main_scriot_main_menu.h"
#include "game/flow/selection/selection_script.h"
#include "game/flow/selection/main_script_selection.h"
#include "game/state/game_manager.h"
#include "platform/render/animation_player.h"
#include "platform/scene/scene_file.h"
#include "support/counting_settings.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::GameManager;
using game::SelectionScript;
using Call = RecordingAdService::Call;

// Images 5 apart on the strip; position i of the strip brings image i to x = 0.01, a hair off
// the rim at 0.
constexpr const char* kCarousel = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "halfHeight": 5, "aspect": 1.2}, {"script": "ShowAdsScript"}]},
  {"name": "Carousel", "components": [{"type": "Canvas", "screenFixed": false}], "children": [
    {"name": "Rim", "components": [{"type": "Image", "size": [5, 3]}]},
    {"name": "Scroll", "transform": {"position": [0.01, 0]}, "children": [
      {"name": "I0", "transform": {"position": [0, 0]}, "components": [{"type": "Button", "size": [4, 2.6]},
        {"type": "AnimationPlayer", "clips": [{"name": "Ride", "tracks": [{"property": "position.y", "keys": [[0, 0], [1, 0.1]]}]}]}],
       "children": [{"name": "Lock", "components": [{"type": "Image", "size": [1.6, 1.6]}]}]},
      {"name": "I1", "transform": {"position": [5, 0]}, "components": [{"type": "Button", "size": [4, 2.6]},
        {"type": "AnimationPlayer", "clips": [{"name": "Ride", "tracks": [{"property": "position.y", "keys": [[0, 0], [1, 0.1]]}]}]}],
       "children": [{"name": "Lock", "components": [{"type": "Image", "size": [1.6, 1.6]}]}]},
      {"name": "I2", "transform": {"position": [10, 0]}, "components": [{"type": "Button", "size": [4, 2.6]},
        {"type": "AnimationPlayer", "clips": [{"name": "Ride", "tracks": [{"property": "position.y", "keys": [[0, 0], [1, 0.1]]}]}]}],
       "children": [{"name": "Lock", "components": [{"type": "Image", "size": [1.6, 1.6]}]}]},
      {"name": "I3", "transform": {"position": [15, 0]}, "components": [{"type": "Button", "size": [4, 2.6]},
        {"type": "AnimationPlayer", "clips": [{"name": "Ride", "tracks": [{"property": "position.y", "keys": [[0, 0], [1, 0.1]]}]}]}],
       "children": [{"name": "Lock", "components": [{"type": "Image", "size": [1.6, 1.6]}]}]}]}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Left", "transform": {"position": [-6, -4]}, "components": [
      {"type": "Button", "size": [1.6, 1.6], "interactable": false, "onClick": [
        {"target": "Controller", "script": "SelectionScript", "method": "directionalButtonPressed", "arg": 0}]},
      {"type": "AnimationPlayer", "enabled": false, "clips": [{"name": "Nudge", "tracks": [{"property": "position.x", "keys": [[0, -6], [1, -6.2]]}]}]}]},
    {"name": "Right", "transform": {"position": [6, -4]}, "components": [
      {"type": "Button", "size": [1.6, 1.6], "onClick": [
        {"target": "Controller", "script": "SelectionScript", "method": "directionalButtonPressed", "arg": 1}]},
      {"type": "AnimationPlayer", "clips": [{"name": "Nudge", "tracks": [{"property": "position.x", "keys": [[0, 6], [1, 6.2]]}]}]}]}]},
  {"name": "Controller", "components": [
    {"script": "SelectionScript",
     "selectionImages": ["Carousel/Scroll/I0", "Carousel/Scroll/I1", "Carousel/Scroll/I2", "Carousel/Scroll/I3"],
     "levelUnlocked": [false, false, false, false],
     "scrollPositions": [[0.01, 0, 0], [-4.99, 0, 0], [-9.99, 0, 0], [-14.99, 0, 0]],
     "scroll": "Carousel/Scroll", "rim": "Carousel/Rim", "leftButton": "UI/Left", "rightButton": "UI/Right",
     "numberOfLevels": 4, "maxXToScroll": 5, "minX": 1, "maxX": 0.5, "distance": [0, 0, 0, 0],
     "locks": ["Carousel/Scroll/I0/Lock", "Carousel/Scroll/I1/Lock", "Carousel/Scroll/I2/Lock", "Carousel/Scroll/I3/Lock"]},
    {"script": "mainScriptSelection"}]}
]})";

// Opens the carousel with chosen stored values and records what it does to settings, adverts and
// scene requests. Settings and adverts are replaced before any scene opens, so the scripts see the
// recording versions from their first frame.
class Selection : public EngineFixture {
 protected:
  Selection() {
    services().settings = &counting;
    services().ads = &recAds;
    host.useScenes([this](std::string_view name) {
      // The text is parsed anew at each opening, so changes that a test makes to the strip or the
      // arrows do not reach the next opening.
      if (name == "Selection") return loadSceneText("Selection", kCarousel, {});
      // The loading screen is counted and refused, so the carousel stays to be looked at.
      ++loadingRequests;
      // A null scene with an error text is a failed load. Each name other than Selection ends
      // here, which lets loadingRequests count attempts to leave.
      return SceneBuild{nullptr, "not in this test"};
    });
  }
  // Opens the carousel with the stored values; its scripts start in the frame it opens.
  SelectionScript& open(std::optional<int> lp, std::optional<int> pl) {
    // The values go in through inner, past the counter, so that writes holds only what the game
    // itself stores. A nullopt leaves the key unset.
    if (lp) counting.inner.setInt("LevelPassed", *lp);
    if (pl) counting.inner.setInt("PreviousLevel", *pl);
    // loadScene only asks for the scene; the frame after it opens it, which is why the name is
    // checked after that frame.
    world::loadScene("Selection");
    host.frame();
    EXPECT_EQ(world::sceneName(), "Selection") << (log::engineMessages().empty() ? "" : log::engineMessages().back());
    return *world::find("Controller")->get<SelectionScript>();
  }
  GameObject& at(const char* path) {
    GameObject* o = world::find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // True only if the button and its animation are both on. on() and off() are not opposites: with
  // just one of the two switched on, both return false, so a test that needs the resting state
  // must ask off() and not !on().
  bool on(const char* path) {
    GameObject& o = at(path);
    return o.get<Button>()->interactable && o.get<AnimationPlayer>()->enabled();
  }
  bool off(const char* path) {
    GameObject& o = at(path);
    return !o.get<Button>()->interactable && !o.get<AnimationPlayer>()->enabled();
  }
  // The world position, which equals the x values in scrollPositions because Carousel stands at
  // the origin.
  float stripX() { return at("Carousel/Scroll").position().x; }

  CountingSettings counting;
  // Built from counting, so counting must stay declared above it: members are initialised in order
  // of declaration.
  RecordingAdService recAds{counting};
  int loadingRequests = 0;
};

TEST_F(Selection, TheUnlockTableDecidesWhatOpensWhatIsStoredAndWhereTheStripRests) {
  struct Row {
    const char* what;
    int lp, pl;
    std::vector<bool> unlocked;
    std::optional<int> storedPrevious;  // written once with this value, or not at all
    double glide;                       // seconds of the start glide, 0 for none
    int index;                          // where the strip rests
    bool left, right;                   // the arrows at rest
  };
  // With LevelPassed above PreviousLevel the strip takes 1 s to the newly opened train, at index
  // LevelPassed: 2 over 1 rests on 2. Otherwise it takes 0.3 s to the train just played, at
  // LevelPassed - 1: 2 over 2 rests on 1. With 0 or a value outside 0 to 4 it stays on the first
  // image and only that train is open.
  const Row rows[] = {
      {"first run", 0, 0, {true, false, false, false}, std::nullopt, 0, 0, false, true},
      {"train 2 finished for the first time", 2, 1, {true, true, true, false}, 2, 1.0, 2, true, true},
      {"train 3 finished for the first time", 3, 2, {true, true, true, true}, 3, 1.0, 3, true, false},
      {"train 2 again, nothing new", 2, 2, {true, true, true, false}, 2, 0.3, 1, true, true},
      // Train 4 was opened by train 3 and stays open.
      {"train 1 again after train 3", 1, 3, {true, true, true, true}, std::nullopt, 0.3, 0, false, true},
      {"all four finished", 4, 4, {true, true, true, true}, 4, 0.3, 3, true, false},
      {"above the number of trains", 7, 4, {true, false, false, false}, std::nullopt, 0, 0, false, true},
      {"below 0 (a damaged file)", -3, 2, {true, false, false, false}, std::nullopt, 0, 0, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row needs a clean start, and all of this has to come before open(): the scene start
    // itself writes the setting and the two log lines that are checked below.
    host.restart();
    resetRunState();
    log::clear();
    // Assigning into the member keeps its address, which services().settings points at, while
    // emptying both the values and the write counts.
    counting = CountingSettings();
    SelectionScript& s = open(r.lp, r.pl);
    EXPECT_EQ(s.levelUnlocked, r.unlocked);
    for (int i = 0; i < 4; ++i) {
      const std::string lock = "Carousel/Scroll/I" + std::to_string(i) + "/Lock";
      EXPECT_EQ(at(lock.c_str()).activeSelf(), !r.unlocked[i]) << "a lock over every locked train: " << i;
    }
    EXPECT_EQ(counting.writes["PreviousLevel"], r.storedPrevious ? 1 : 0);
    if (r.storedPrevious) {
      EXPECT_EQ(counting.getInt("PreviousLevel"), *r.storedPrevious);
    }
    EXPECT_EQ(s.stop, r.glide > 0) << "busy while the start glide runs";
    if (r.glide > 0) {
      // Stops 0.1 s before the end, when the strip must still be busy and the index still 0, then
      // goes 0.05 s past it. For the 1 s glide that is 0.9 s and then 1.05 s.
      host.seconds(r.glide - 0.1);
      EXPECT_TRUE(s.stop);
      EXPECT_EQ(s.index, 0);
      host.seconds(0.15);
    } else {
      // Longer than the longest start glide, so one that began by mistake would have landed and
      // would show in the index and the strip position.
      host.seconds(1.2);
    }
    EXPECT_FALSE(s.stop);
    EXPECT_EQ(s.index, r.index);
    // Images are 5 apart and the strip moves left as the index grows: index 2 rests at 0.01 - 10 =
    // -9.99.
    EXPECT_FLOAT_EQ(stripX(), 0.01f - 5.0f * r.index) << "a glide lands exactly";
    EXPECT_EQ(on("UI/Left"), r.left);
    EXPECT_EQ(on("UI/Right"), r.right);
    EXPECT_EQ(counting.writes["PreviousLevel"], r.storedPrevious ? 1 : 0) << "written only at the start";
    // Both stored values reach the log, the level first, as read (a value below 0 as 0).
    ASSERT_GE(log::captured().size(), 2u);
    // The stored -3 is logged as 0, while PreviousLevel is logged unchanged. The log was cleared
    // before opening, so these are the first two lines.
    EXPECT_EQ(log::captured()[0], std::to_string(std::max(0, r.lp)));
    EXPECT_EQ(log::captured()[1], std::to_string(r.pl));
  }
}

TEST_F(Selection, ANewTrainStartsItsGlideAtTheFirstPerFrameStep) {
  // 2 over 1 is the case of a newly opened train, the one with the 1 s glide.
  SelectionScript& s = open(2, 1);
  // The scene opened, started and ran its first per-frame step in one frame.
  EXPECT_FALSE(s.startTranslate);
  EXPECT_TRUE(world::tweens().running(at("Carousel/Scroll"), TweenKind::MoveTo));
  EXPECT_NE(std::find(log::captured().begin(), log::captured().end(), "here"), log::captured().end());
  // Higher images lie to the right, so the strip has to move towards negative x to bring them in.
  EXPECT_LT(stripX(), 0.01f) << "already under way";
}

TEST_F(Selection, ArrowsStepOneImageAndSetBothArrowsAfterEachGlide) {
  SelectionScript& s = open(4, 4);
  // Outlasts the 0.3 s start glide. Until it ends the strip is busy and arrow presses are ignored.
  host.seconds(0.4);
  ASSERT_EQ(s.index, 3);
  ASSERT_TRUE(on("UI/Left"));
  ASSERT_FALSE(s.stop);
  // Down to the first train and back up; after each glide the arrows say where one can go.
  for (int to = 2; to >= 0; --to) {
    SCOPED_TRACE(to);
    host.tap(at("UI/Left"));
    // An arrow press changes the index at once, before the strip arrives, unlike the start glide,
    // which changes it on landing.
    EXPECT_EQ(s.index, to);
    EXPECT_TRUE(off("UI/Left")) << "the pressed arrow rests during its glide";
    // The first step leaves from the last train, where Right was off, and it stays off until the
    // glide ends. On later steps Right is already on.
    EXPECT_EQ(on("UI/Right"), to != 2) << "the other keeps its state (off at the last train)";
    host.seconds(1.0);
    EXPECT_FLOAT_EQ(stripX(), 0.01f - 5.0f * to);
    EXPECT_EQ(on("UI/Left"), to != 0);
    EXPECT_TRUE(on("UI/Right"));
  }
  for (int to = 1; to <= 3; ++to) {
    SCOPED_TRACE(to);
    host.tap(at("UI/Right"));
    EXPECT_EQ(s.index, to);
    EXPECT_TRUE(off("UI/Right"));
    // The mirror case: the step to 1 leaves from the first train, where Left is off until the
    // glide has ended.
    EXPECT_EQ(on("UI/Left"), to != 1) << "the other keeps its state (off at the first train)";
    host.seconds(1.0);
    EXPECT_FLOAT_EQ(stripX(), 0.01f - 5.0f * to);
    EXPECT_TRUE(on("UI/Left"));
    EXPECT_EQ(on("UI/Right"), to != 3);
  }
}

TEST_F(Selection, ArrowPressesThatWouldLeaveTheStripOrCutIntoTheStartGlideAreIgnored) {
  // Ends: an arrow the scene data left on at the wrong end.
  SelectionScript& s = open(0, 0);
  // Direction 0 steps back and 1 steps forward, as the arrows in the scene pass them. From index 0
  // a step back would give -1, and 7 is neither direction.
  s.directionalButtonPressed(0);
  s.directionalButtonPressed(7);
  EXPECT_EQ(s.index, 0);
  EXPECT_FALSE(world::tweens().running(at("Carousel/Scroll"), TweenKind::MoveTo));
  // Only the index is set; the strip stays where it is. One more step would name image 4, and the
  // images end at 3.
  s.index = 3;
  s.directionalButtonPressed(1);
  EXPECT_EQ(s.index, 3);
  EXPECT_FALSE(world::tweens().running(at("Carousel/Scroll"), TweenKind::MoveTo));

  // During the start glide the right arrow is still on from the scene data.
  host.restart();
  resetRunState();
  // A new reference is taken because s belonged to the scene from before the restart.
  SelectionScript& t = open(2, 1);
  // The glide to image 2 is still running. Were this press accepted, the index and the strip could
  // end up on different images.
  host.tap(at("UI/Right"));
  host.seconds(1.2);
  EXPECT_EQ(t.index, 2);
  EXPECT_FLOAT_EQ(stripX(), 0.01f - 10.0f) << "the strip rests on the image the index names";
}

TEST_F(Selection, BackKeyAsksForTheMenuInEveryFrameItIsHeldWhileFreeAndNeverWhileBusy) {
  open(2, 1);  // busy: the start glide runs for a second
  host.holdBack(30);
  EXPECT_EQ(loadingRequests, 0);
  // Lets the start glide finish, so that the script is free when the key goes down again.
  host.seconds(1.0);
  host.key(Key::Back, true);
  // Each request is refused, so the selection stays open and asks again in the next frame: four
  // held frames make four requests. The frame after the release must not add a fifth.
  host.frames(4);
  host.key(Key::Back, false);
  host.frame();
  EXPECT_EQ(loadingRequests, 4);
  EXPECT_EQ(game::LoadingScene::SceneNumber, 0);
}

TEST_F(Selection, OnlyAnUnlockedImageStrictlyInsideTheRimCanBeTapped) {
  SelectionScript& s = open(1, 0);  // images 0 and 1 unlocked
  // Waits out the 1 s glide to image 1, which would otherwise go on moving the strip under the
  // positions set below.
  host.seconds(1.2);
  GameObject& strip = at("Carousel/Scroll");
  struct Case {
    float stripX;
    const char* what;
    bool image0, image1;
  };
  // Image 0 sits at the strip's x and image 1 at x + 5; the rim is at 0. An image counts as inside
  // when its distance is above 0 and below 1. At -5.5 image 1 is at -0.5 and inside; at 1.0 image
  // 0 is exactly at the limit and out.
  const Case cases[] = {
      {0.01f, "image 0 a hair off the rim", true, false},
      {0.0f, "image 0 exactly at the rim's x counts as outside", false, false},
      {0.99f, "just inside", true, false},
      {1.0f, "at a distance of 1: outside", false, false},
      {-5.0f, "image 1 exactly at the rim", false, false},
      {-5.5f, "image 1 inside", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    strip.setPosition({c.stripX, 0, 0});
    // The images are switched in the per-frame step, so a moved strip shows its effect only after
    // a frame.
    host.frame();
    EXPECT_EQ(on("Carousel/Scroll/I0"), c.image0);
    EXPECT_EQ(off("Carousel/Scroll/I0"), !c.image0);
    EXPECT_EQ(on("Carousel/Scroll/I1"), c.image1);
    EXPECT_EQ(off("Carousel/Scroll/I1"), !c.image1);
  }
  // A locked image centred in the rim: not tappable, its animation still.
  strip.setPosition({-9.99f, 0, 0});
  host.frame();
  // Image 2 stands at -9.99 + 10 = 0.01, a distance at which image 0 could be tapped in the first
  // case. Only its lock can be what keeps it off.
  EXPECT_NEAR(s.distance[2], 0.01f, 1e-4);
  EXPECT_TRUE(off("Carousel/Scroll/I2"));
}

TEST_F(Selection, ImagesShrinkWithTheirDistanceOnBothSidesOfTheRim) {
  SelectionScript& s = open(0, 0);
  GameObject& strip = at("Carousel/Scroll");
  strip.setPosition({-7.5f, 0, 0});  // images at -7.5, -2.5, 2.5, 7.5
  // Called directly with no frame in between, so the scales checked below come from this one call.
  s.ScaleObject();
  // The scale falls from 1 near the rim to 0.5 at a distance of 5 and stays there: 2.5 gives 0.75,
  // and 7.5 still gives 0.5. The sign of the distance makes no difference.
  const float expected[] = {0.5f, 0.75f, 0.75f, 0.5f};
  const char* paths[] = {"Carousel/Scroll/I0", "Carousel/Scroll/I1", "Carousel/Scroll/I2", "Carousel/Scroll/I3"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(at(paths[i]).localScale().x, expected[i]) << i;
    EXPECT_FLOAT_EQ(at(paths[i]).localScale().y, expected[i]) << i;
    EXPECT_FLOAT_EQ(at(paths[i]).localScale().z, 0) << i;
  }
  // An image exactly at the rim keeps the scale it had.
  strip.setPosition({0, 0, 0});
  // 0.9 is not a scale that distance 0 would lead to, so any write to this image would show. Image
  // 1, now 5 away, must still be set to 0.5.
  at(paths[0]).setLocalScale({0.9f, 0.9f, 1});
  s.ScaleObject();
  EXPECT_FLOAT_EQ(at(paths[0]).localScale().x, 0.9f);
  EXPECT_FLOAT_EQ(at(paths[1]).localScale().x, 0.5f);
}

TEST_F(Selection, TheSceneStartCountsForAdvertsShowsTheBannerAndTakesOneTouch) {
  open(0, 0);
  EXPECT_EQ(GameManager::sceneCounter, 2) << "a counted scene start";
  EXPECT_TRUE(game::mainScriotMainMenu::banner);
  EXPECT_EQ(recAds.count(Call::ShowBanner), 1);
  EXPECT_FALSE(world::input().multiTouchEnabled);
  // The scene text gives this camera an aspect of 1.2, so the 1.5 is set after the text has been
  // read.
  EXPECT_FLOAT_EQ(world::mainCamera()->aspect, 1.5f);
}

TEST_F(Selection, EachTrainActionChoosesItsTrainAsksForTheEngineSceneAndHidesTheBanner) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    host.restart();
    resetRunState();
    // The recorder is a fixture member and would otherwise carry calls over from the round before,
    // so the single HideBanner could not be checked.
    recAds.clear();
    // With all four trains finished none is locked, so each of the actions can be tried.
    open(4, 4);
    auto* main = world::find("Controller")->get<game::mainScriptSelection>();
    // The action is run by name, train1 to train4, and must report that it was found.
    ASSERT_TRUE(main->invokeAction("train" + std::to_string(n)));
    EXPECT_EQ(GameManager::carColorrr, n);
    EXPECT_EQ(game::LoadingScene::SceneNumber, 3);
    // No frame runs after the action, so the request is still waiting and has not yet reached the
    // fixture's scene source, which would refuse it.
    EXPECT_TRUE(world::loadPending());
    EXPECT_EQ(recAds.count(Call::HideBanner), 1);
    // Hiding the banner leaves the flag set: the flag says that a banner is wanted, not that one
    // is on screen now.
    EXPECT_TRUE(game::mainScriotMainMenu::banner) << "the loading screen shows it again";
  }
}

}  // namespace
}  // namespace ll::test
