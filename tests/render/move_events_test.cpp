// MoveEvents: actions run in each frame the object's world position changed (also through a
// moving parent), after the frame's tweens, and never in still frames; scene files read them.
#include "platform/render/move_events.h"

#include <vector>

#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

// Remembers where the watched object stood each time it was told it moved.
class MoveProbe final : public Script<MoveProbe> {
 public:
  static constexpr std::string_view kName = "MoveProbe";
  ObjectRef watched;
  std::vector<float> seenX;
  void moved() { seenX.push_back(watched->position().x); }
};

const bool registered = [] {
  registerScript<MoveProbe>().field("watched", &MoveProbe::watched).action("moved", &MoveProbe::moved);
  return true;
}();

constexpr const char* kScene = R"({"objects": [
  {"name": "Probe", "components": [{"script": "MoveProbe", "watched": "Strip/Image"}]},
  {"name": "Strip", "children": [
    {"name": "Image", "transform": {"position": [2, 0]}, "components": [
      {"type": "MoveEvents", "onMoved": [{"target": "Probe", "script": "MoveProbe", "method": "moved"}]}]}]}
]})";

class MoveEventsTest : public EngineFixture {
 protected:
  MoveProbe& open(const char* text = kScene) {
    SceneBuild b = loadSceneText("Moves", text, {});
    EXPECT_TRUE(b.scene) << b.error;
    host.show(std::move(b.scene));
    host.frame();
    return *world::find("Probe")->get<MoveProbe>();
  }
};

TEST_F(MoveEventsTest, RunsInEachFrameTheObjectMovesAndSeesWhereTheTweenLeftIt) {
  MoveProbe& probe = open();
  host.frames(3);
  EXPECT_TRUE(probe.seenX.empty()) << "coming on and standing still are not moves";
  // The parent glides 6 frames' worth; the child's world position follows it.
  world::tweens().moveToWorld(*world::find("Strip"), {-1, 0, 0}, 0.1f, Ease::Linear);
  std::vector<float> after;
  for (int i = 0; i < 10; ++i) {
    host.frame();
    after.push_back(world::find("Strip/Image")->position().x);
  }
  ASSERT_EQ(probe.seenX.size(), 6u);
  for (std::size_t i = 0; i < probe.seenX.size(); ++i) EXPECT_FLOAT_EQ(probe.seenX[i], after[i]) << i;
  EXPECT_FLOAT_EQ(probe.seenX.back(), 1) << "the landing frame is seen too";
}

TEST_F(MoveEventsTest, AnInactiveObjectIsNotWatchedAndComingBackIsNoMove) {
  MoveProbe& probe = open();
  GameObject& image = *world::find("Strip/Image");
  image.setActive(false);
  image.setLocalPosition({5, 0, 0});
  host.frame();
  image.setActive(true);
  host.frames(2);
  EXPECT_TRUE(probe.seenX.empty());
  image.setLocalPosition({6, 0, 0});
  host.frame();
  EXPECT_EQ(probe.seenX.size(), 1u);
}

TEST_F(MoveEventsTest, SceneFilesNameAWrongActionWithItsEntry) {
  SceneBuild b = loadSceneText("Moves", R"({"objects": [
    {"name": "Probe", "components": [{"script": "MoveProbe"}]},
    {"name": "Strip", "components": [
      {"type": "MoveEvents", "onMoved": [{"target": "Probe", "script": "MoveProbe", "method": "moove"}]}]}]})", {});
  EXPECT_FALSE(b.scene);
  EXPECT_NE(b.error.find("Strip: MoveEvents.onMoved[0].method: \"moove\" is not an action"), std::string::npos) << b.error;
}

}  // namespace
}  // namespace ll::test
