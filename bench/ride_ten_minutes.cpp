// Ten minutes of the final ride in simulated time, as a child plays it: a lane button pressed
// at every junction, so the train rides on for good. The first and the last minute are
// measured: the engine frame (scripts, physics, the reset boxes), the frame drawn offscreen at
// 1500 x 1000 (every sixth frame: the software renderer is slow), the heap in use, the live objects and the physics bodies. A long ride must keep
// all of them flat: segments far behind are removed as new ones are placed.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/ride/trigger_script.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/host/headless_host.h"
#include "platform/host/set_up.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/run_state.h"
#include "platform/physics/box2d_world.h"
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
constexpr int kFps = 60;
constexpr int kMinutes = 10;

struct Window {
  std::vector<double> frameUs, drawUs;
  std::size_t heapBytes = 0, objects = 0, handles = 0, bodies = 0, segments = 0, draws = 0;
  float trainY = 0;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

std::size_t liveObjects() {
  std::size_t n = 0;
  ll::engine().visitAll([&](ll::GameObject&) { ++n; });
  return n;
}

void print(const char* label, const Window& w) {
  std::printf("%s (train at y %.0f): frame %.0f us median, %.0f us worst; drawn offscreen %.1f ms median (%zu quads, "
              "software renderer); heap %.2f MB; %zu objects, %zu handles, %zu physics bodies, %zu segments\n",
              label, w.trainY, median(w.frameUs), worst(w.frameUs), median(w.drawUs) / 1000, w.draws, w.heapBytes / 1e6,
              w.objects, w.handles, w.bodies, w.segments);
}

}  // namespace

int main() {
  ll::setUpEngine();
  using clock = std::chrono::steady_clock;
  ll::engine().reset();
  ll::resetRunState();
  ll::log::clear();
  ll::installPhysics();
  ll::MemorySettings settings;
  ll::RecordingAdService ads(settings);
  ll::RecordingAppControl app;
  ll::FixedReachability net(true);
  ll::services() = ll::Services{&settings, &ads, &app, &net};
  ll::soundBank().loadFolder(kAssets + "/sounds");
  ll::OffscreenRenderer screen(1500, 1000, kAssets);
  if (!screen.ok()) {
    std::printf("cannot draw: %s\n", screen.error().c_str());
    return 1;
  }
  const ll::AssetCatalog catalog = ll::AssetCatalog::fromFolder(kAssets);
  ll::engine().setScreenSize(1500, 1000);
  ll::engine().setSceneProvider(ll::fileSceneProvider({kScenes, &catalog}));
  ll::engine().loadScene("MiniFinalScene");
  ll::HeadlessHost host;
  host.frame();
  if (ll::engine().sceneName() != "MiniFinalScene") {
    std::printf("the ride scene did not load\n");
    return 1;
  }
  ll::GameObject* train = ll::engine().find("Train");
  ll::GameObject* right = ll::engine().find("UI/RightButton");
  ll::GameObject* left = ll::engine().find("UI/LeftButton");
  ll::GameObject* popUp = ll::engine().find("UI/StopPopUp");

  auto sample = [&](Window& w) {
    w.heapBytes = mallinfo2().uordblks;
    w.objects = liveObjects();
    w.handles = ll::handleTable().liveCount();
    w.bodies = ll::physicsWorld().bodyCount();
    w.segments = ll::engine().findAll("Segment").size();
    w.trainY = train->position().y;
  };
  Window first, last;
  const int total = kMinutes * 60 * kFps;
  int presses = 0;
  for (int f = 0; f < total; ++f) {
    if (f == 60 * kFps) sample(first);
    Window* w = f < 60 * kFps ? &first : f >= total - 60 * kFps ? &last : nullptr;
    const ll::game::triggerScript* junction = ll::game::triggerScript::instance.get();
    if (junction && junction->right && f % 90 == 0) {
      host.tap(*(presses++ % 2 ? left : right));  // two frames, not measured
      continue;
    }
    const auto t0 = clock::now();
    host.frame();
    const auto t1 = clock::now();
    if (!w) continue;
    w->frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (f % 6 == 0) {  // the software renderer is slow: every sixth frame is drawn
      screen.drawFrame();
      w->drawUs.push_back(std::chrono::duration<double, std::micro>(clock::now() - t1).count());
      w->draws = screen.renderer()->lastCommands().size();
    }
    ll::log::clear();  // the reset boxes write a line every frame they are crossed
  }
  sample(last);
  std::printf("ten minutes of the ride at %d frames a second, %d lane changes\n", kFps, presses);
  print("first minute", first);
  print("last minute ", last);
  const bool stopped = popUp->activeInHierarchy();
  const bool flat = last.heapBytes < first.heapBytes + 1'000'000 && last.objects <= first.objects + 200 &&
                    last.bodies <= first.bodies + 50 && median(last.frameUs) < 2 * median(first.frameUs) + 50;
  std::printf("memory and frame cost flat: %s%s\n", flat ? "yes" : "NO", stopped ? " (the ride stopped at an obstacle)" : "");
  ll::engine().reset();
  ll::services() = ll::Services{};
  return flat && !stopped ? 0 : 1;
}
