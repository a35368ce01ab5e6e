// The shipped main menu and loading screen drawn offscreen: something is drawn, and the title
// shows where the scene puts it.
#include <cstdlib>
#include <set>

#include "platform/render/sdl_offscreen.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

class MenuDrawing : public EngineFixture {
 protected:
  MenuDrawing() {
    catalog = AssetCatalog::fromFolder(assets);
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
    settings.setInt("PRIVACY", 1);
  }
  // Distinct colours over a coarse grid of the frame.
  static std::size_t colours(const OffscreenRenderer& r) {
    std::set<std::uint32_t> seen;
    for (int y = 5; y < r.height(); y += 37)
      for (int x = 5; x < r.width(); x += 41) {
        const SDL_Color c = r.pixel(x, y);
        seen.insert((c.r << 16) | (c.g << 8) | c.b);
      }
    return seen.size();
  }
  std::string assets = std::string(LL_BUILD_DIR) + "/assets";
  AssetCatalog catalog;
};

TEST_F(MenuDrawing, MainMenuIsDrawnWithTheTitleAtTheTop) {
  world::loadScene("MainMenu");
  host.seconds(1.5);  // the overlay has faded in
  OffscreenRenderer r(1500, 1000, assets);
  ASSERT_TRUE(r.ok()) << r.error();
  r.drawFrame();
  if (const char* dir = std::getenv("LL_SCREENSHOT_DIR")) r.writePng(std::string(dir) + "/main_menu.png");
  EXPECT_GT(colours(r), 12u) << "not one flat colour";
  // The title sits at world (0, 3): screen (750, 200). Its letters are warm, the sky is pale blue.
  bool warm = false;
  for (int x = 450; x <= 1050 && !warm; x += 6) {
    const SDL_Color c = r.pixel(x, 200);
    warm = c.r > 180 && c.b < 120;
  }
  EXPECT_TRUE(warm) << "title letters across the top centre";
  const SDL_Color sky = r.pixel(300, 60);
  EXPECT_GT(sky.b, sky.r) << "sky above the title";
}

TEST_F(MenuDrawing, LoadingScreenShowsItsBarFilling) {
  world::loadScene("LoadingScene");
  host.seconds(2.5);
  OffscreenRenderer r(1500, 1000, assets);
  ASSERT_TRUE(r.ok()) << r.error();
  r.drawFrame();
  if (const char* dir = std::getenv("LL_SCREENSHOT_DIR")) r.writePng(std::string(dir) + "/loading.png");
  EXPECT_GT(colours(r), 6u);
  // Half filled: the bar (centre y -2.4 -> screen 740) is yellow on its left, not on its right.
  const SDL_Color left = r.pixel(750 - 350, 740), right = r.pixel(750 + 350, 740);
  EXPECT_TRUE(left.r > 200 && left.g > 150 && left.b < 120) << int(left.r) << "," << int(left.g) << "," << int(left.b);
  EXPECT_FALSE(right.r > 200 && right.g > 150 && right.b < 120);
}

}  // namespace
}  // namespace ll::test
