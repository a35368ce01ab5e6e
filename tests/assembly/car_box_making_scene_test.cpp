// The car body scene as shipped in scenes/carBoxMakingScene.json: the controller's start, the
// counters each visit starts from, the wiring every body needs (its chain of parts, its welding
// tool, its seams) and what a child cannot break.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/assembly/car_maker_script.h"
#include "game/assembly/car_maker_tank_script.h"
#include "game/flow/loading/loading_scene.h"
#include "game/state/game_manager.h"
#include "game/welding/welding_foe_tank_car.h"
#include "game/welding/welding_script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bank.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::carMakerTankScript;
using game::CarMakerScript;
using game::GameManager;
using game::weldingFoeTankCar;
using game::WeldingScript;

class CarBoxMakingScene : public EngineFixture {
 protected:
  CarBoxMakingScene() {
    catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
    if (!soundBank().find("torch")) soundBank().loadFolder(std::string(LL_SOURCE_DIR) + "/assets/sounds");
  }
  // Opens the scene and runs the frame in which its scripts start.
  void open() {
    world::loadScene("carBoxMakingScene");
    host.frame();
    ASSERT_EQ(world::sceneName(), "carBoxMakingScene")
        << (log::engineMessages().empty() ? "" : log::engineMessages().back());
    host.frame();
  }
  GameObject& at(const std::string& path) {
    GameObject* o = world::find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // The train's part script on a part, for either kind of body.
  static game::DragSnapPart* partScript(GameObject& o) {
    if (auto* p = o.get<CarMakerScript>()) return p;
    return o.get<carMakerTankScript>();
  }

  AssetCatalog catalog;
};

TEST_F(CarBoxMakingScene, OnlyTheChosenBodyShowsAndTrainOneWhenNoneOrAnOddOneWasChosen) {
  for (const auto& [chosen, shown] : {std::pair{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 0}, {5, 0}, {-1, 0}}) {
    SCOPED_TRACE(chosen);
    resetRunState();
    GameManager::carColorrr = chosen;
    open();
    GameObject& holder = at("Train");
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(holder.child(i)->activeSelf(), static_cast<int>(i) == shown);
    EXPECT_EQ(GameManager::sceneCounter, 2) << "the visit is counted for the adverts";
    EXPECT_FLOAT_EQ(world::mainCamera()->aspect, 1.5f);
  }
}

TEST_F(CarBoxMakingScene, EveryVisitStartsTheCountersFromZero) {
  CarMakerScript::count = 3;
  carMakerTankScript::count = 1;
  WeldingScript::counter = 5;
  weldingFoeTankCar::counter = 13;
  open();
  EXPECT_EQ(CarMakerScript::count, 0);
  EXPECT_EQ(carMakerTankScript::count, 0);
  EXPECT_EQ(WeldingScript::counter, 0);
  EXPECT_EQ(weldingFoeTankCar::counter, 0);
}

TEST_F(CarBoxMakingScene, TheNextButtonAsksForTheTrackScene) {
  open();
  at("UI/NextButton").setActive(true);
  host.tap(at("UI/NextButton"));
  EXPECT_EQ(game::LoadingScene::SceneNumber, 5);
  host.frame();
  EXPECT_EQ(world::sceneName(), "LoadingScene");
}

// What the scripts take from the scene data, checked for every body so that a slip in the file
// cannot leave a child with a part that never comes or a seam that never welds.
TEST_F(CarBoxMakingScene, EveryBodyHasItsChainItsWeldingToolAndItsSeams) {
  open();
  struct Body {
    int parts;
    std::size_t seams;
    bool tank;
  };
  const Body bodies[] = {{4, 7, false}, {4, 7, false}, {2, 14, true}, {4, 7, false}};
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE("train " + std::to_string(t + 1));
    const std::string base = "Train/#" + std::to_string(t);
    GameObject& tool = at(base + "/Welding/Torch");
    EXPECT_FALSE(tool.activeSelf());
    EXPECT_FALSE(tool.get<BoxCollider>()->enabled());
    ASSERT_NE(tool.child(0), nullptr) << "the flame";
    EXPECT_NE(tool.child(0)->get<AudioSource>(), nullptr);
    WeldingScript* four = tool.get<WeldingScript>();
    weldingFoeTankCar* tank = tool.get<weldingFoeTankCar>();
    ASSERT_EQ(four != nullptr, !bodies[t].tank);
    ASSERT_EQ(tank != nullptr, bodies[t].tank);
    const ObjectRef car = four ? four->car : tank->car;
    EXPECT_EQ(car.get(), &at("Train"));
    EXPECT_NE(four ? four->nextButton.get() : tank->nextButton.get(), nullptr);
    EXPECT_NE(four ? four->indicator.get() : tank->indicator.get(), nullptr);
    if (four) {
      EXPECT_TRUE(four->indicator1 && four->indicator2);
    }
    EXPECT_FALSE(four ? four->enabled() : tank->enabled());

    GameObject& seams = *at("Train").child(static_cast<std::size_t>(t))->child(3);
    ASSERT_EQ(seams.childCount(), bodies[t].seams);
    for (std::size_t k = 0; k < seams.childCount(); ++k) {
      const GameObject& seam = *seams.child(k);
      ASSERT_NE(seam.get<BoxCollider>(), nullptr) << seam.name();
      ASSERT_NE(seam.get<Sprite>(), nullptr) << seam.name();
      EXPECT_LT(seam.get<Sprite>()->color.a, 1.0f) << seam.name();
    }

    GameObject& parts = at(base + "/Parts");
    ASSERT_EQ(static_cast<int>(parts.childCount()), bodies[t].parts);
    for (int i = 0; i < bodies[t].parts; ++i) {
      SCOPED_TRACE("part " + std::to_string(i + 1));
      GameObject& part = *parts.child(static_cast<std::size_t>(i));
      game::DragSnapPart* p = partScript(part);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(bodies[t].tank, part.get<carMakerTankScript>() != nullptr);
      const bool first = i == 0;
      EXPECT_EQ(part.activeSelf(), first);
      EXPECT_EQ(part.get<BoxCollider>()->enabled(), first);
      EXPECT_EQ(p->enabled(), first);
      ASSERT_TRUE(p->Collider1);
      EXPECT_NE(p->Collider1->get<BoxCollider>(), nullptr) << "its target";
      EXPECT_TRUE(p->Indicator && p->particle);
      const bool last = i + 1 == bodies[t].parts;
      if (!last) {
        EXPECT_EQ(p->nextScript.get(), parts.child(static_cast<std::size_t>(i + 1)));
      }
      const ObjectRef toTool = bodies[t].tank ? part.get<carMakerTankScript>()->nextScript1
                                              : part.get<CarMakerScript>()->nextScript1;
      if (last) {
        EXPECT_EQ(toTool.get(), &tool) << "the last part opens the welding tool";
      }
      // Touch targets: at least 1.2 units across where the part waits.
      const Vec2 size = part.get<BoxCollider>()->worldBounds().size();
      EXPECT_GE(std::min(size.x, size.y), 1.2f);
    }
    const Vec2 torchSize = tool.get<BoxCollider>()->worldBounds().size();
    EXPECT_GE(std::min(torchSize.x, torchSize.y), 1.2f);
  }
}

// The torch as the last part opens it: a finger that wanders far off the screen, a second
// press on the torch and a press on a placed part leave it in view and the welding going.
TEST_F(CarBoxMakingScene, ATorchDraggedFarOffScreenStaysInView) {
  open();
  GameObject& tool = at("Train/Train1/Welding/Torch");
  tool.setActive(true);
  tool.get<BoxCollider>()->setEnabled(true);
  tool.get<WeldingScript>()->setEnabled(true);
  host.frame();
  for (const Vec2 far : {Vec2{-5000, 9000}, Vec2{8000, -4000}}) {
    host.pointerDown(world::screenPointOf(tool));
    host.frame();
    host.pointerMove(far);
    host.frames(3);
    const Vec3 p = tool.position();
    EXPECT_LE(std::abs(p.x) + 0.8f, 7.5f) << "x " << p.x;
    EXPECT_LE(std::abs(p.y) + 0.8f, 5.0f) << "y " << p.y;
    host.pointerUp();
    host.frame();
  }
  host.pointerDown(world::screenPointOf(at("Train/Train1/Seams/Seam4")));
  host.frame();
  host.frames(2);
  host.pointerUp();
  host.frame();
  EXPECT_TRUE(tool.activeInHierarchy());
  EXPECT_EQ(WeldingScript::counter, 0) << "a press beside the torch welds nothing";
}

}  // namespace
}  // namespace ll::test
