// Frame cost of the car body scene as shipped (carBoxMakingScene.json) while the child welds:
// the body built from its parts, the torch held with its flame and crackle on, and the finger
// circling over the seams. The seams are kept from ever finishing (their alpha starts far below
// 0), so every frame does the whole weld pass: the torch clamped, every seam tested, the touched
// ones raised and logged. One frame's update and its offscreen draw at 1920 x 1280 are timed
// each on their own, for the tank car (14 seams) and the steam engine (7 seams and its hints).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "game/state/game_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/run_state.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_file.h"
#include "platform/services/advertising.h"
#include "platform/services/app_control.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"
#include "platform/services/settings.h"

#include "bench_main.h"
#include "scene_bench.h"

namespace {

using namespace llbench;

ll::GameObject& at(const std::string& path) { return *ll::engine().find(path); }

// Opens the scene for the train, drags every part onto its place and presses the torch.
bool weldTrain(World& w, int train) {
  if (!openScene(w, "carBoxMakingScene", train)) return false;
  const std::string base = "Train/Train" + std::to_string(train);
  ll::Input& in = ll::engine().input();
  ll::GameObject& parts = at(base + "/Parts");
  for (std::size_t i = 0; i < parts.childCount(); ++i) {
    const std::string n = std::to_string(i + 1);
    in.feedPointer(true, ll::engine().screenPointOf(at(base + "/Parts/Part" + n)));
    frames(1);
    in.feedPointerPosition(ll::engine().screenPointOf(at(base + "/Stand/Ghost" + n)));
    frames(2);
    in.feedPointer(false, in.pointerPosition());
    frames(62);
  }
  ll::GameObject& seams = *at("Train").child(static_cast<std::size_t>(train - 1))->child(3);
  for (const auto& s : seams.children()) s->get<ll::Sprite>()->color.a = -1e9f;
  ll::GameObject& torch = at(base + "/Welding/Torch");
  if (!torch.activeInHierarchy()) return false;
  in.feedPointer(true, ll::engine().screenPointOf(torch));
  frames(2);
  return torch.activeInHierarchy();
}

void run(benchmark::State& state, int train, bool draw) {
  World& w = world();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  if (!weldTrain(w, train)) {
    state.SkipWithError("the scene did not play as expected");
    return;
  }
  ll::Input& in = ll::engine().input();
  const auto lines = [] { return ll::log::capturedDropped() + ll::log::captured().size(); };
  const std::size_t linesBefore = lines();
  int i = 0;
  for (auto _ : state) {
    // The finger circles over the middle of the body, across its seams.
    const double a = 0.08 * i++;
    in.feedPointerPosition({static_cast<float>(kWidth * 0.57 + 260 * std::cos(a)),
                            static_cast<float>(kHeight * 0.55 + 150 * std::sin(a))});
    ll::engine().frame(kFrame);
    if (draw) w.screen->drawFrame();
  }
  state.counters["pointerHeld"] = in.pointerHeld();
  // "kill" lines a frame: the seams the torch touched.
  state.counters["seamsTouched"] =
      static_cast<double>(lines() - linesBefore) / static_cast<double>(state.iterations());
  ll::engine().reset();
  ll::services() = ll::Services{};
}

void BM_WeldingTankUpdate(benchmark::State& s) { run(s, 3, false); }
void BM_WeldingTankUpdateAndDraw(benchmark::State& s) { run(s, 3, true); }
void BM_WeldingSteamUpdate(benchmark::State& s) { run(s, 1, false); }
void BM_WeldingSteamUpdateAndDraw(benchmark::State& s) { run(s, 1, true); }
BENCHMARK(BM_WeldingTankUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeldingTankUpdateAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldingSteamUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeldingSteamUpdateAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return llbench::runBenchmarks(argc, argv); }
