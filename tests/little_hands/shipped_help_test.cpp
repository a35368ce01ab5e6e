// The shipped scenes carry the helpers where they belong: a held home button leading to the
// selection and a hint hand whose steps all name live objects in every play scene, touch
// targets of at least 1.2 units, the play-time guard on the loading screen, and a ride look
// that is the decoration scene's train.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "game/little_hands/grown_ups_corner.h"
#include "game/little_hands/play_time_guard.h"
#include "game/little_hands/trains_sleeping.h"
#include "game/little_hands/grown_up_choices.h"
#include "game/flow/shell/rate_us_script.h"
#include "game/little_hands/hint_hand.h"
#include "game/little_hands/hold_home_button.h"
#include "game/little_hands/painted_train_picture.h"
#include "game/little_hands/train_look.h"
#include "game/state/game_manager.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;
const fs::path kScenes = fs::path(LL_SOURCE_DIR) / "scenes";
constexpr float kMinTouch = 1.2f;

class ShippedHelp : public EngineFixture {
 protected:
  ShippedHelp() : assets(AssetCatalog::fromFolder(fs::path(LL_BUILD_DIR) / "assets")) {}
  bool open(const std::string& name) {
    if (!fs::exists(kScenes / (name + ".json"))) return false;
    SceneBuild b = loadSceneFile(name, {kScenes, &assets});
    EXPECT_TRUE(b.scene) << b.error;
    if (!b.scene) return false;
    host.show(std::move(b.scene));
    return true;
  }
  template <class T>
  std::vector<T*> all() {
    std::vector<T*> out;
    world::visitAll([&out](GameObject& o) { o.getAll(out); });
    return out;
  }
  AssetCatalog assets;
};

TEST_F(ShippedHelp, EveryPlaySceneHasAHeldHomeButtonToTheSelectionAndAHintHand) {
  int opened = 0;
  for (const char* name : {"EngineAssembling", "carBoxMakingScene", "TrainTrack", "DecorationScene", "MiniFinalScene"}) {
    SCOPED_TRACE(name);
    if (!open(name)) continue;  // a scene not yet shipped
    ++opened;
    const auto homes = all<game::HoldHomeButton>();
    ASSERT_EQ(homes.size(), 1u);
    const game::HoldHomeButton& home = *homes.front();
    EXPECT_EQ(home.homeScene, 2);
    EXPECT_TRUE(home.backKey);
    EXPECT_GE(home.holdSeconds, 1.0f);
    const Button* b = home.object().get<Button>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->screenFixed());
    EXPECT_GE(std::min(b->size.x, b->size.y), kMinTouch);
    EXPECT_FALSE(home.ring.empty());
    for (const ObjectRef& dot : home.ring) EXPECT_TRUE(dot.get());
  }
  EXPECT_GE(opened, 4);

  for (const char* name : {"SelectionScene", "EngineAssembling", "carBoxMakingScene", "TrainTrack", "DecorationScene",
                           "MiniFinalScene"}) {
    SCOPED_TRACE(name);
    if (!open(name)) continue;
    const auto hints = all<game::HintHand>();
    ASSERT_EQ(hints.size(), 1u);
    const game::HintHand& h = *hints.front();
    ASSERT_TRUE(h.hand.get());
    EXPECT_FALSE(h.hand.get()->activeSelf()) << "the hand starts hidden";
    ASSERT_FALSE(h.steps.empty());
    for (std::size_t i = 0; i < h.steps.size(); ++i) EXPECT_TRUE(h.steps[i].get()) << "step " << i;
    for (std::size_t i = 0; i < h.targets.size(); ++i)
      if (h.targets[i].handle()) {
        EXPECT_TRUE(h.targets[i].get()) << "target " << i;
      }
    // The hand is drawn last of the UI, over every button it points at: no UI root comes after
    // it but a prompt (which lies over everything; the hand keeps away while it is up).
    const auto& roots = world::currentScene().roots();
    bool after = false;
    for (const auto& r : roots) {
      if (after && !r->get<game::RateUsScript>()) {
        EXPECT_EQ(r->get<Canvas>(), nullptr) << r->name() << " draws over the hand";
      }
      if (r.get() == &h.object()) after = true;
    }
    EXPECT_TRUE(after) << "the hint hand sits on a top-level object";
  }
}

TEST_F(ShippedHelp, TheLoadingScreenGuardsThePlayTimeAndTheMenuOpensTheCorner) {
  ASSERT_TRUE(open("LoadingScene"));
  EXPECT_EQ(all<game::PlayTimeGuard>().size(), 1u);
  ASSERT_TRUE(open("TrainsSleeping"));
  ASSERT_EQ(all<game::TrainsSleeping>().size(), 1u);
  EXPECT_TRUE(all<game::TrainsSleeping>().front()->gate.get());
  ASSERT_TRUE(open("MainMenu"));
  const auto corners = all<game::GrownUpsCorner>();
  ASSERT_EQ(corners.size(), 1u);
  const game::GrownUpsCorner& c = *corners.front();
  ASSERT_TRUE(c.gate.get());
  ASSERT_TRUE(c.button.get());
  EXPECT_EQ(c.limitChoices.size(), game::kPlayLimits.size());
  for (const Button* b : all<Button>())
    if (b->object().parent() == c.panel.get() || &b->object() == c.button.get()) {
      EXPECT_GE(std::min(b->size.x, b->size.y), kMinTouch) << b->object().name();
    }
}

// Every painted picture in the shipped scenes finds the layered train and draws, for every
// train and the last option of each group, layers of a real size in place of the plain train.
TEST_F(ShippedHelp, EveryPaintedPictureDrawsTheLayeredTrainForEveryTrain) {
  for (int t = 1; t <= 4; ++t) game::storeTrainLook(settings, t, {9, 9, 9});
  host.useScenes(fileSceneProvider({kScenes, &assets}));
  int pictures = 0;
  for (const char* name : {"SelectionScene", "TrainsSleeping", "MainMenu", "TrainTrack", "MiniFinalScene"}) {
    for (int chosen = 1; chosen <= 4; ++chosen) {
      SCOPED_TRACE(std::string(name) + ", train " + std::to_string(chosen));
      game::GameManager::carColorrr = chosen;
      settings.setInt(game::kLastTrainRiddenKey, chosen);
      world::loadScene(name);  // as the game opens scenes
      host.frame();
      ASSERT_EQ(world::sceneName(), name);
      const auto painted = all<game::PaintedTrainPicture>();
      ASSERT_FALSE(painted.empty());

      for (const game::PaintedTrainPicture* p : painted) {
        if (!p->object().activeInHierarchy()) continue;  // another train's holder
        ++pictures;
        EXPECT_TRUE(p->painted()) << p->object().name();
        EXPECT_GE(p->object().childCount(), 4u) << "body, paint, wheels, sticker";
        for (const auto& layer : p->object().children()) {
          const Vec2 size = layer->get<Image>() ? layer->get<Image>()->size : layer->get<Sprite>()->size;
          EXPECT_GT(size.x * size.y, 0.0f) << layer->name();
        }
      }
    }
  }
  EXPECT_GE(pictures, 4 * 4 + 4 + 4 + 4 + 4);
}

TEST(ShippedLook, TheDecorationAndTheRideShowTheOneLayeredTrainPrefab) {
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
  };
  const nlohmann::json deco = read(kScenes / "DecorationScene.json");
  const nlohmann::json* trains = nullptr;
  for (const auto& o : deco["objects"])
    if (o.value("name", "") == "Trains") trains = &o;
  ASSERT_NE(trains, nullptr);
  EXPECT_EQ(trains->value("prefab", ""), "DecoratedTrain")
      << "the decoration's train is prefabs/DecoratedTrain.json, which the ride wears too";
  const std::string ride = [&] {
    std::ifstream in(kScenes / "MiniFinalScene.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_NE(ride.find("\"prefab\": \"DecoratedTrain\""), std::string::npos);
}

}  // namespace
}  // namespace ll::test
