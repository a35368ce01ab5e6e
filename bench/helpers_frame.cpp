// Frame cost of the helpers for little hands: the car body scene (the tank car, whose torch
// sweeps over fourteen seams) with the hint hand showing its sweep, beside the same frame with
// the hint switched off, and the sleeping trains' screen; updates and 1920 x 1280 offscreen draws.
#include <benchmark/benchmark.h>

#include <string>

#include "game/little_hands/hint_hand.h"
#include "game/state/game_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/loop/engine.h"
#include "platform/loop/run_state.h"
#include "platform/render/sdl_offscreen.h"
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

// The tank car's two parts in place, then a quiet spell: the hand sweeps from the torch.
bool sweepShowing(World& w, bool hint) {
  if (!openScene(w, "carBoxMakingScene", 3)) return false;
  place("Train/Train3/Parts/Part1", "Train/Train3/Stand/Ghost1");
  place("Train/Train3/Parts/Part2", "Train/Train3/Stand/Ghost2");
  if (!hint) ll::engine().find("HintUI")->setActive(false);
  frames(300);
  if (!hint) return true;
  const ll::game::HintHand* h = ll::engine().find("HintUI")->get<ll::game::HintHand>();
  return h && h->shownStep() >= 0 && h->path().size() > 2;
}

bool sleeping(World& w) { return openScene(w, "TrainsSleeping"); }

enum class Case { Sweep, NoHint, Sleeping };

void run(benchmark::State& state, Case c, bool draw) {
  World& w = world();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  const bool ok = c == Case::Sleeping ? sleeping(w) : sweepShowing(w, c == Case::Sweep);
  if (!ok) {
    state.SkipWithError("the scene did not play as expected");
    return;
  }
  for (auto _ : state) {
    if (draw) w.screen->drawFrame();
    else ll::engine().frame(kFrame);
  }
  ll::engine().reset();
  ll::services() = ll::Services{};
}

void BM_CarBodyHintSweepUpdate(benchmark::State& s) { run(s, Case::Sweep, false); }
void BM_CarBodyNoHintUpdate(benchmark::State& s) { run(s, Case::NoHint, false); }
void BM_CarBodyHintSweepDraw(benchmark::State& s) { run(s, Case::Sweep, true); }
void BM_TrainsSleepingUpdate(benchmark::State& s) { run(s, Case::Sleeping, false); }
void BM_TrainsSleepingDraw(benchmark::State& s) { run(s, Case::Sleeping, true); }
BENCHMARK(BM_CarBodyHintSweepUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarBodyNoHintUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarBodyHintSweepDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrainsSleepingUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrainsSleepingDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return llbench::runBenchmarks(argc, argv); }
