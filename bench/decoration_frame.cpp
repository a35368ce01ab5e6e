// The decoration scene's frame cost, from scenes/DecorationScene.json: the engine frame alone
// (controller, routines, tweens, tyre spins, particles) and the frame drawn offscreen at
// 1920 x 1280 by the software renderer, in two moments: choosing (a choice pressed every 20
// frames, so effects keep bursting) and leaving (the train driving off with spinning tyres and
// the farewell confetti). Goal: a drawn frame within 16.7 ms, the engine frame within 1 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/decoration/main_script_decoration.h"
#include "game/state/game_manager.h"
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

constexpr int kWidth = 1920, kHeight = 1280;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kDrawnGoalMs = 16.7, kEngineGoalMs = 1.0;
const std::string kAssets = std::string(LL_BUILD_DIR) + "/assets";
const std::string kScenes = std::string(LL_SOURCE_DIR) + "/scenes";

ll::MemorySettings settings;
ll::RecordingAdService ads(settings);
ll::RecordingAppControl app;
ll::FixedReachability net(true);
ll::AssetCatalog catalog;

ll::game::mainScriptDecoration* openScene(int train) {
  ll::engine().reset();
  ll::resetRunState();
  ll::game::GameManager::carColorrr = train;
  ll::engine().setScreenSize(kWidth, kHeight);
  ll::engine().setSceneProvider(ll::fileSceneProvider({kScenes, &catalog}));
  ll::engine().loadScene("DecorationScene");
  ll::engine().frame(kFrame);
  ll::GameObject* c = ll::engine().find("Controller");
  return c ? c->get<ll::game::mainScriptDecoration>() : nullptr;
}

struct Timing {
  double engineMs = 0, drawnMs = 0;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Times `frames` frames; `step(i)` runs before frame i.
template <class Step>
Timing timeFrames(ll::OffscreenRenderer& screen, int frames, Step step) {
  using clock = std::chrono::steady_clock;
  std::vector<double> engineMs, drawnMs;
  for (int i = 0; i < frames; ++i) {
    step(i);
    const auto t0 = clock::now();
    ll::engine().frame(kFrame);
    const auto t1 = clock::now();
    screen.drawFrame();
    const auto t2 = clock::now();
    engineMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    drawnMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
  }
  return {median(engineMs), median(drawnMs)};
}

}  // namespace

int main() {
  ll::setUpEngine();
  ll::soundBank().loadFolder(kAssets + "/sounds");
  settings.setInt("IsWeRated", 1);  // no rate prompt: the scene as a child plays it
  ll::services() = ll::Services{&settings, &ads, &app, &net};
  catalog = ll::AssetCatalog::fromFolder(kAssets);
  ll::OffscreenRenderer screen(kWidth, kHeight, kAssets);
  if (!screen.ok()) {
    std::printf("cannot draw: %s\n", screen.error().c_str());
    return 1;
  }

  Timing choosing[4], leaving[4];
  for (int train = 1; train <= 4; ++train) {
    ll::game::mainScriptDecoration* d = openScene(train);
    if (!d) {
      std::printf("the decoration scene did not open\n");
      return 1;
    }
    choosing[train - 1] = timeFrames(screen, 600, [d](int i) {
      if (i % 20 != 0) return;
      switch ((i / 20) % 3) {
        case 0: d->TrainColor(); break;
        case 1: d->TrainTyres(); break;
        default: d->TrainDecals(); break;
      }
    });
    // Leaving: the way out of this train, then the 3.8 s before the final ride is asked for.
    void (ll::game::mainScriptDecoration::*ways[4])() = {
        &ll::game::mainScriptDecoration::nextScene, &ll::game::mainScriptDecoration::nextScene2,
        &ll::game::mainScriptDecoration::nextScene3, &ll::game::mainScriptDecoration::nextScene4};
    (d->*ways[train - 1])();
    leaving[train - 1] = timeFrames(screen, 228, [](int) {});
  }
  double worstDrawn = 0, worstEngine = 0;
  for (int t = 0; t < 4; ++t) {
    std::printf("train %d: choosing %.3f ms engine, %.2f ms drawn; leaving %.3f ms engine, %.2f ms drawn (medians)\n",
                t + 1, choosing[t].engineMs, choosing[t].drawnMs, leaving[t].engineMs, leaving[t].drawnMs);
    worstDrawn = std::max({worstDrawn, choosing[t].drawnMs, leaving[t].drawnMs});
    worstEngine = std::max({worstEngine, choosing[t].engineMs, leaving[t].engineMs});
  }
  std::printf("decoration scene, worst median: engine frame %.3f ms (goal %.1f ms): %s; drawn frame at %d x %d %.2f ms "
              "(goal %.1f ms): %s\n",
              worstEngine, kEngineGoalMs, worstEngine <= kEngineGoalMs ? "met" : "NOT MET", kWidth, kHeight, worstDrawn,
              kDrawnGoalMs, worstDrawn <= kDrawnGoalMs ? "met" : "NOT MET");
  ll::engine().reset();
  ll::services() = ll::Services{};
  return 0;
}
