// Frame cost of the shipped selection scene (all four trains open, so every image, lock and
// arrow state is live): the scene's own work per frame while the strip stands still and while
// an arrow glide runs (the per-image rim test, the image scale on every moving frame, the
// animation players, the spinning sun), and one frame drawn offscreen at 1920 x 1280 by the
// game's renderer. Budget: a 60 fps frame is 16.7 ms on the phone; the logic should be a
// small part of it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/selection/selection_script.h"
#include "platform/host/set_up.h"
#include "platform/loop/engine.h"
#include "platform/loop/run_state.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/scene/scene_file.h"
#include "platform/services/advertising.h"
#include "platform/services/app_control.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"
#include "platform/services/settings.h"

namespace {

using clock_type = std::chrono::steady_clock;
const std::string kAssets = std::string(LL_BUILD_DIR) + "/assets";
const std::string kScenes = std::string(LL_SOURCE_DIR) + "/scenes";
constexpr double kDt = 1.0 / 60.0;

double micros(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  ll::setUpEngine();
  ll::resetRunState();
  ll::MemorySettings settings;
  settings.setInt("LevelPassed", 4);
  settings.setInt("PreviousLevel", 4);
  ll::RecordingAdService ads(settings);
  ll::RecordingAppControl app;
  ll::FixedReachability net(true);
  ll::services() = ll::Services{&settings, &ads, &app, &net};

  ll::OffscreenRenderer screen(1920, 1280, kAssets);
  if (!screen.ok()) {
    std::printf("cannot draw: %s\n", screen.error().c_str());
    return 1;
  }
  const ll::AssetCatalog catalog = ll::AssetCatalog::fromFolder(kAssets);
  ll::Engine& e = ll::engine();
  e.setScreenSize(1920, 1280);
  e.setSceneProvider(ll::fileSceneProvider({kScenes, &catalog}));
  e.loadScene("SelectionScene");
  e.frame(kDt);
  if (e.sceneName() != "SelectionScene") {
    std::printf("the selection scene did not load\n");
    return 1;
  }
  ll::GameObject* controller = e.find("Controller");
  auto* carousel = controller ? controller->get<ll::game::SelectionScript>() : nullptr;
  if (!carousel) return 1;
  for (int i = 0; i < 120; ++i) e.frame(kDt);  // the start glide and the fade-in are over

  std::vector<double> still, gliding, drawn;
  for (int i = 0; i < 600; ++i) {
    const auto t0 = clock_type::now();
    e.frame(kDt);
    still.push_back(micros(t0, clock_type::now()));
  }
  // Arrow glides back and forth across the strip, one second each.
  for (int pass = 0; pass < 6; ++pass) {
    carousel->directionalButtonPressed(carousel->index == 0 ? 1 : 0);
    for (int i = 0; i < 60; ++i) {
      const auto t0 = clock_type::now();
      e.frame(kDt);
      gliding.push_back(micros(t0, clock_type::now()));
    }
    e.frame(kDt);
  }
  for (int i = 0; i < 60; ++i) {
    e.frame(kDt);
    const auto t0 = clock_type::now();
    screen.drawFrame();
    drawn.push_back(micros(t0, clock_type::now()));
  }

  std::printf("(the strip rests on train %d at x %.2f)\n", carousel->index + 1, e.find("Carousel/Scroll")->position().x);
  const double s = median(still), g = median(gliding), d = median(drawn);
  std::printf("selection scene, one frame of its logic: %.1f us standing still, %.1f us while the strip glides "
              "(median of %zu and %zu)\n", s, g, still.size(), gliding.size());
  std::printf("selection scene, one frame drawn offscreen at 1920 x 1280: %.2f ms median of %zu\n", d / 1000.0,
              drawn.size());
  std::printf("logic and drawing together: %.2f ms of the 16.7 ms of a 60 fps frame: %s\n", (g + d) / 1000.0,
              (g + d) / 1000.0 <= 16.7 ? "met" : "NOT MET");
  e.reset();
  ll::services() = ll::Services{};
  return 0;
}
