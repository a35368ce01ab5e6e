// The game's own start-up, as the desktop host does it, to the first drawn frame of the main
// menu: sound recipes synthesised, pictures and fonts loaded, MainMenu.json read and built,
// one frame run and drawn (offscreen, software renderer, 1920 x 1280).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/state/language.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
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

const std::string kAssets = std::string(LL_BUILD_DIR) + "/assets";
const std::string kScenes = std::string(LL_SOURCE_DIR) + "/scenes";

// Times in milliseconds. Drawing has no field of its own but is part of total; -1 in every field
// marks a failed start.
struct Split {
  double sounds, screen, scene, total;
};

Split startOnce() {
  using clock = std::chrono::steady_clock;
  auto ms = [](clock::time_point a, clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  // Clearing the engine, run state and sounds before the clock starts makes each run load
  // everything again, without timing the clean-up.
  ll::engine().reset();
  ll::resetRunState();
  ll::soundBank().clear();
  ll::MemorySettings settings;
  settings.setInt("PRIVACY", 1);
  ll::RecordingAdService ads(settings);
  ll::RecordingAppControl app;
  ll::FixedReachability net(true);
  // The services point at this function's locals, so they must not be used after it returns.
  ll::services() = ll::Services{&settings, &ads, &app, &net};

  const auto t0 = clock::now();
  const auto soundErrors = ll::soundBank().loadFolder(kAssets + "/sounds");
  const auto t1 = clock::now();
  ll::OffscreenRenderer screen(1920, 1280, kAssets);
  const auto t2 = clock::now();
  // The scene share starts here, so it also covers building the catalog and loading the text
  // tables. The catalog is handed to the provider by address and has to exist while the scene
  // loads.
  const ll::AssetCatalog catalog = ll::AssetCatalog::fromFolder(kAssets);
  ll::game::loadTextTables(kAssets);
  ll::engine().setScreenSize(1920, 1280);
  ll::engine().setSceneProvider(ll::fileSceneProvider({kScenes, &catalog}));
  ll::engine().loadScene("MainMenu");
  ll::engine().frame(1.0 / 60.0);
  const auto t3 = clock::now();
  screen.drawFrame();
  const auto t4 = clock::now();
  // Checked after the last time stamp, so the checks cost the figures nothing.
  if (!soundErrors.empty() || !screen.ok() || ll::engine().sceneName() != "MainMenu") {
    std::printf("start-up failed: %s\n", !screen.ok() ? screen.error().c_str() : "sounds or scene");
    return {-1, -1, -1, -1};
  }
  // The engine is reset while the services and catalog are still alive, and only then are the
  // service pointers cleared.
  ll::engine().reset();
  ll::services() = ll::Services{};
  return {ms(t0, t1), ms(t1, t2), ms(t2, t3), ms(t0, t4)};
}

}  // namespace

int main() {
  ll::setUpEngine();
  std::vector<Split> runs;
  for (int i = 0; i < 7; ++i) runs.push_back(startOnce());
  if (runs.front().total < 0) return 1;
  // Sorting whole runs by total keeps each split with its own run, so the printed parts add up to
  // the printed total. Separate medians of each part might not.
  std::sort(runs.begin(), runs.end(), [](const Split& a, const Split& b) { return a.total < b.total; });
  // With 7 runs this is index 3, with three runs on either side.
  const Split& m = runs[runs.size() / 2];
  std::printf("start-up to the first drawn main-menu frame: %.1f ms median of %zu (goal 150 ms): %s\n", m.total,
              runs.size(), m.total <= 150 ? "met" : "NOT MET");
  // Drawing is what remains of the total: with 60, 20 and 15 ms for the other parts of a 100 ms
  // run, it would be 5 ms.
  std::printf("  sounds synthesised %.1f ms, pictures and fonts %.1f ms, scene file built and first frame %.1f ms, "
              "drawing %.1f ms\n",
              m.sounds, m.screen, m.scene, m.total - m.sounds - m.screen - m.scene);
  return 0;
}
