// Every shipped scene on the screen shapes children hold, from a 21 : 9 phone to a 4 : 3 tablet:
// scene art reaches every edge of the picture (no bar, no backdrop cut short), and every touch
// target, pop-ups' included, lies wholly on screen and, where the scene shows the advert
// banner, clear of it.
#include <cstdlib>
#include <string>

#include "game/state/game_manager.h"
#include "platform/audio/sound_bank.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "platform/scene/scene_file.h"
#include "platform/services/sdl_house_ads.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

struct Shape {
  int w, h;
};
constexpr Shape kShapes[] = {{2400, 1080}, {2340, 1080}, {1500, 1000}, {2048, 1536}, {1280, 800}};
constexpr const char* kScenes[] = {"MainMenu",          "LoadingScene", "SelectionScene",
                                   "EngineAssembling",  "carBoxMakingScene", "TrainTrack",
                                   "DecorationScene",   "MiniFinalScene", "TrainsSleeping"};
// Never a colour of the art: the camera clears to it here, so a pixel of it is a hole.
constexpr Color kHole{1, 0, 1, 1};

std::string pathOf(const GameObject& o) {
  std::string p = o.name();
  for (const GameObject* q = o.parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

class ScreenFill : public EngineFixture {
 protected:
  ScreenFill() {
    catalog = AssetCatalog::fromFolder(assets);
    if (!soundBank().find("whistle")) soundBank().loadFolder(std::string(LL_SOURCE_DIR) + "/assets/sounds");
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
    settings.setInt("PRIVACY", 1);
    game::GameManager::carColorrr = 1;
  }

  // The first pixel along the picture's outermost rows and columns that is a bar or a hole.
  static std::string firstGap(const OffscreenRenderer& r) {
    const SDL_Color bar = SdlRenderer::kBarColor;
    auto gap = [&](int x, int y) {
      const SDL_Color c = r.pixel(x, y);
      auto near = [&](SDL_Color k) { return std::abs(c.r - k.r) <= 2 && std::abs(c.g - k.g) <= 2 && std::abs(c.b - k.b) <= 2; };
      return near(bar) || near({255, 0, 255, 255});
    };
    const int w = r.width(), h = r.height();
    for (int x = 0; x < w; x += 3)
      for (int y : {0, h - 1})
        if (gap(x, y)) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    for (int y = 0; y < h; y += 3)
      for (int x : {0, w - 1})
        if (gap(x, y)) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
  }

  // Every screen-fixed touch target of the scene, shown or not, that is off screen or (with the
  // banner up) under the banner: buttons, and the cards that swallow touches.
  static std::string misplacedTargets(float w, float h, bool banner) {
    const Camera& cam = world::viewCamera();
    const HouseAds::Rect band = HouseAds::bannerRect(w, h);
    std::string out;
    world::visitAll([&](GameObject& o) {
      for (const auto& c : o.components()) {
        const auto* ui = dynamic_cast<const UiElement*>(c.get());
        if (!ui || !ui->screenFixed() || ui->effectiveAnchor() == Anchor::Fill) continue;
        const auto* image = dynamic_cast<const Image*>(ui);
        if (!dynamic_cast<const Button*>(ui) && !(image && image->touchTarget)) continue;
        const Bounds b = ui->rect();
        const Vec2 a = cam.viewToScreen({b.min.x, b.max.y}, w, h), z = cam.viewToScreen({b.max.x, b.min.y}, w, h);
        const float slack = 0.5f;
        const bool onScreen = a.x >= -slack && a.y >= -slack && z.x <= w + slack && z.y <= h + slack;
        const bool underBanner =
            banner && a.x < band.x + band.w && z.x > band.x && a.y < band.y + band.h && z.y > band.y;
        if (!onScreen || underBanner)
          out += " " + pathOf(o) + (onScreen ? " (under the banner)" : " (off screen)");
        break;
      }
    });
    return out;
  }

  std::string assets = std::string(LL_BUILD_DIR) + "/assets";
  AssetCatalog catalog;
};

TEST_F(ScreenFill, EverySceneShowsArtToEveryEdgeAndItsTouchTargetsOnScreenClearOfTheBanner) {
  const char* shots = std::getenv("LL_SCREENSHOT_DIR");
  for (const Shape shape : kShapes) {
    OffscreenRenderer r(shape.w, shape.h, assets);
    ASSERT_TRUE(r.ok()) << r.error();
    host.setScreenSize(static_cast<float>(shape.w), static_cast<float>(shape.h));
    for (const char* scene : kScenes) {
      const std::string label = std::string(scene) + " at " + std::to_string(shape.w) + " x " + std::to_string(shape.h);
      SCOPED_TRACE(label);
      ads.hideBanner();  // as the loading screen does before the next scene; a scene shows it again
      world::loadScene(scene);
      host.frame();
      ASSERT_EQ(world::sceneName(), scene);
      host.seconds(2.5);  // the fade in is over
      const bool banner = ads.bannerShown();
      if (std::string(scene) == "MainMenu" || std::string(scene) == "SelectionScene") {
        EXPECT_TRUE(banner) << "the banner is up here";
      }
      Camera* cam = world::mainCamera();
      ASSERT_NE(cam, nullptr);
      const Color background = cam->background;
      cam->background = kHole;
      r.drawFrame();
      cam->background = background;
      EXPECT_EQ(firstGap(r), "") << "a bar or the clear colour at the picture's edge";
      EXPECT_EQ(misplacedTargets(static_cast<float>(shape.w), static_cast<float>(shape.h), banner), "");
      if (shots) r.writePng(std::string(shots) + "/" + scene + "_" + std::to_string(shape.w) + "x" + std::to_string(shape.h) + ".png");
    }
  }
}

}  // namespace
}  // namespace ll::test
