// The ride as it is drawn: the whole train, plain or wearing the child's look, stays on screen
// with the track ahead in view while it rides, turns into a side lane and merges back, on a
// screen of the camera's shape and on a wider phone.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/little_hands/train_look.h"
#include "game/ride/trigger_script.h"
#include "game/state/game_manager.h"
#include "platform/audio/sound_bank.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

constexpr float kTailRoom = 0.5f;    // units of grass at least below the train's tail
constexpr float kRoomAhead = 5.0f;   // units of track at least in view ahead of its nose

struct Extent {
  float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;  // output pixels, y down
  bool any = false;
};

class RideView : public EngineFixture {
 protected:
  RideView() {
    catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
    if (!soundBank().find("whistle")) soundBank().loadFolder(std::string(LL_SOURCE_DIR) + "/assets/sounds");
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
  }

  // The rectangles of the train's pictures in the draw list just built, turned as drawn.
  Extent trainOnScreen(const OffscreenRenderer& screen) {
    std::set<const SDL_Texture*> pictures;
    world::find("Train")->visit([&](GameObject& o) {
      if (!o.activeInHierarchy()) return;
      if (const Sprite* s = o.get<Sprite>())
        if (const TextureInfo* t = screen.renderer()->textures().find(s->image)) pictures.insert(t->texture);
    });
    Extent e;
    for (const DrawCommand& c : screen.renderer()->lastCommands()) {
      if (!pictures.count(c.texture)) continue;
      const double a = c.angle * M_PI / 180.0;
      const float hw = static_cast<float>(std::abs(c.dst.w / 2 * std::cos(a)) + std::abs(c.dst.h / 2 * std::sin(a)));
      const float hh = static_cast<float>(std::abs(c.dst.w / 2 * std::sin(a)) + std::abs(c.dst.h / 2 * std::cos(a)));
      const float cx = c.dst.x + c.dst.w / 2, cy = c.dst.y + c.dst.h / 2;
      e = {std::min(e.top, cy - hh), std::max(e.bottom, cy + hh), std::min(e.left, cx - hw), std::max(e.right, cx + hw),
           true};
    }
    return e;
  }

  AssetCatalog catalog;
};

TEST_F(RideView, TheWholeTrainStaysInViewWithTheTrackAheadOnBothScreenShapes) {
  struct Screen {
    int w, h;
  };
  struct Look {
    int train;
    bool decorated;
  };
  for (const Screen sc : {Screen{1500, 1000}, Screen{1920, 1080}}) {
    OffscreenRenderer screen(sc.w, sc.h, std::string(LL_BUILD_DIR) + "/assets");
    ASSERT_TRUE(screen.ok()) << screen.error();
    host.setScreenSize(static_cast<float>(sc.w), static_cast<float>(sc.h));
    for (const Look look : {Look{1, false}, Look{4, false}, Look{1, true}, Look{4, true}}) {
      SCOPED_TRACE(std::to_string(sc.w) + " x " + std::to_string(sc.h) + ", train " + std::to_string(look.train) +
                   (look.decorated ? " decorated" : " plain"));
      game::GameManager::carColorrr = look.train;
      settings.apply({.remove = {game::trainLookKey(look.train, "colour")}});
      if (look.decorated) game::storeTrainLook(settings, look.train, {3, 2, 1});
      world::loadScene("MiniFinalScene");
      host.frame();
      ASSERT_EQ(world::sceneName(), "MiniFinalScene");
      ASSERT_EQ(world::find("Train/Holder/Look")->activeSelf(), look.decorated);
      const Viewport view = world::mainCamera()->viewport(static_cast<float>(sc.w), static_cast<float>(sc.h));
      const float unit = view.h / (2 * world::mainCamera()->halfHeight);
      bool pressed = false;
      float lowest = 1e9f, nearestAhead = 1e9f;
      // Up the lead-in, right at the first junction, round the cow in the side lane and back
      // through the merge: the train leans into every curve on the way.
      for (int f = 0; f < 60 * 30 && world::find("Train")->position().y < 31 && !world::find("UI/StopPopUp")->activeInHierarchy(); ++f) {
        host.frame();
        const game::triggerScript* junction = game::triggerScript::instance.get();
        if (!pressed && junction && junction->right) {
          host.tap(*world::find("UI/RightButton"));
          pressed = true;
        }
        if (f % 3) continue;
        screen.renderer()->buildFrame();
        const Extent e = trainOnScreen(screen);
        ASSERT_TRUE(e.any) << "the train is drawn at frame " << f;
        EXPECT_GE(e.left, view.x) << "frame " << f;
        EXPECT_LE(e.right, view.x + view.w) << "frame " << f;
        lowest = std::min(lowest, (view.y + view.h - e.bottom) / unit);
        nearestAhead = std::min(nearestAhead, (e.top - view.y) / unit);
      }
      EXPECT_TRUE(pressed) << "the change opened";
      EXPECT_GE(world::find("Train")->position().y, 31.0f) << "rode through the first half";
      EXPECT_GE(lowest, kTailRoom) << "units below the tail at the lowest";
      EXPECT_GE(nearestAhead, kRoomAhead) << "units of track ahead at the least";
    }
  }
}

}  // namespace
}  // namespace ll::test
