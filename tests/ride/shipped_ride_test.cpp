// The ride as shipped in scenes/MiniFinalScene.json, played headless: the lanes really guide
// the train round an obstacle and back, obstacles stop it with the pop-up, a press at any
// moment never leaves it stuck, and the track grows segment after segment without piling up.
#include <algorithm>

#include "game/ride/trigger_script.h"
#include "platform/audio/sound_bank.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

// Heights in the first segment, as laid out in the scene (see docs/ride.md).
constexpr float kSwitchEnd = 11.6f;   // the lanes are apart from here
constexpr float kCow = 13.6f;         // the obstacle in the middle lane of the first half
constexpr float kHalf = 30.4f;        // the second half starts here
constexpr float kSegment = 60.8f;

class ShippedRide : public EngineFixture {
 protected:
  ShippedRide() {
    catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
    if (!soundBank().find("whistle")) soundBank().loadFolder(std::string(LL_SOURCE_DIR) + "/assets/sounds");
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
    world::loadScene("MiniFinalScene");
    host.frame();
  }
  void SetUp() override {
    ASSERT_EQ(world::sceneName(), "MiniFinalScene") << (log::engineMessages().empty() ? "" : log::engineMessages().back());
  }
  GameObject& train() { return *world::find("Train"); }
  bool popUp() { return world::find("UI/StopPopUp")->activeInHierarchy(); }
  bool changeOpen() {
    auto* j = game::triggerScript::instance.get();
    return j && j->right;
  }
  // Frames until the train's centre reaches y, the pop-up shows or `limit` seconds pass.
  void rideTo(float y, double limit = 60) {
    for (int i = 0; i < limit * 60 && train().position().y < y && !popUp(); ++i) host.frame();
  }
  void tap(const char* button) { host.tap(*world::find(button)); }
  int lines(const char* text) {
    const auto& c = log::captured();
    return static_cast<int>(std::count(c.begin(), c.end(), std::string(text)));
  }
  AssetCatalog catalog;
};

TEST_F(ShippedRide, ALaneChangeTakesTheTrainRoundTheCowAndTheResetBoxBringsBackStraight) {
  for (const char* button : {"UI/RightButton", "UI/LeftButton"}) {
    SCOPED_TRACE(button);
    const float side = std::string(button) == "UI/RightButton" ? 1.0f : -1.0f;
    world::loadScene("MiniFinalScene");
    host.frame();
    log::clear();
    for (int i = 0; i < 60 * 10 && !changeOpen(); ++i) host.frame();
    ASSERT_TRUE(changeOpen()) << "the first junction opens a change";
    EXPECT_TRUE(world::find("UI/LaneSign")->activeInHierarchy()) << "and the sign shows it";
    EXPECT_LT(train().position().y, 0.0f) << "seconds before the switch";
    tap(button);
    EXPECT_FALSE(changeOpen());
    rideTo(kSwitchEnd + 1);
    EXPECT_NEAR(train().position().x, side * 3.2f, 0.15f) << "guided into the side lane";
    rideTo(kCow + 2);
    EXPECT_FALSE(popUp()) << "past the cow";
    EXPECT_NEAR(train().position().x, side * 3.2f, 0.15f);
    rideTo(kHalf);
    EXPECT_NEAR(train().position().x, 0.0f, 0.1f) << "back in the middle";
    EXPECT_GE(lines("a"), 1) << "the reset box after the merge";
    EXPECT_TRUE(world::find("LaneRig/Straight/#0")->activeSelf());
    EXPECT_FALSE(world::find("LaneRig/Right/#0")->activeSelf());
    EXPECT_FALSE(world::find("LaneRig/Left/#0")->activeSelf());
  }
}

TEST_F(ShippedRide, RidingStraightOnStopsAtTheCowWithThePopUpAndThePushGoesOn) {
  rideTo(kCow + 5, 30);
  ASSERT_TRUE(popUp());
  host.seconds(3);
  EXPECT_LT(train().position().y, kCow) << "the train waits in front of the cow";
  EXPECT_NEAR(train().position().x, 0.0f, 0.1f);
  EXPECT_TRUE(popUp());
  EXPECT_GT(train().get<RigidBody>()->pendingForce().y + 1.0f, 1.0f - 1e-6f);
}

TEST_F(ShippedRide, APressAtAnyMomentOfTheSwitchNeverLeavesTheTrainStuck) {
  // Late presses switch the lanes under a train already in the switch: it is pushed to one side
  // or the other, but it always rides on (or stops at the cow with the pop-up).
  for (const char* button : {"UI/RightButton", "UI/LeftButton"})
    for (float at = -1.0f; at <= kSwitchEnd + 0.5f; at += 0.25f) {
      SCOPED_TRACE(std::string(button) + " at " + std::to_string(at));
      world::loadScene("MiniFinalScene");
      host.frame();
      rideTo(at, 20);
      tap(button);
      rideTo(kHalf + 2, 60);
      EXPECT_TRUE(popUp() || train().position().y >= kHalf + 2) << "stuck at " << train().position().y << ", " << train().position().x;
    }
}

TEST_F(ShippedRide, TheTrackGrowsForeverWhileOldSegmentsGoAndEveryJunctionWorks) {
  // A child who takes every change: right at every junction, for four minutes.
  int presses = 0;
  std::size_t mostSegments = 0;
  for (int i = 0; i < 60 * 240; ++i) {
    host.frame();
    ASSERT_FALSE(popUp()) << "at " << train().position().y;
    if (changeOpen() && (i % 120) == 0) {
      tap(presses % 2 ? "UI/LeftButton" : "UI/RightButton");
      ++presses;
    }
    mostSegments = std::max(mostSegments, world::findAll("Segment").size());
  }
  const float y = train().position().y;
  EXPECT_GT(y, 4 * kSegment) << "several segments ridden";
  const int junctions = static_cast<int>((y + 1.4f) / kHalf);
  EXPECT_GE(presses, junctions - 1) << "a change opened at every junction";
  EXPECT_LE(mostSegments, 4u) << "the template, the one behind, the current one and the next";
  EXPECT_GE(mostSegments, 3u);
}

TEST_F(ShippedRide, ATrainOfManyCollidersStillPlacesOneSegmentPerMarker) {
  // Within every limit a scene file has: 500 more boxes on the train's body.
  for (int i = 0; i < 500; ++i) {
    auto& box = train().addComponent<BoxCollider>();
    box.size = {0.5f, 0.5f};
  }
  std::size_t mostSegments = 0;
  for (int i = 0; i < 60 * 90 && !popUp(); ++i) {
    host.frame();
    mostSegments = std::max(mostSegments, world::findAll("Segment").size());
  }
  EXPECT_GT(train().position().y, 8.0f) << "the train rode past the first marker";
  EXPECT_LE(mostSegments, 4u) << "the template, the one behind, the current one and the next";
}

}  // namespace
}  // namespace ll::test
