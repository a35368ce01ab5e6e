// Frame cost of the engine scene as shipped (EngineAssembling.json) while the child drags a part
// and the six pistons swing, beside the main menu's (MainMenu.json): one frame's update and its
// offscreen draw at 1920 x 1280, each timed on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "game/assembly/drag_script.h"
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

void tap(const char* path) {
  ll::Input& in = ll::engine().input();
  in.feedPointer(true, ll::engine().screenPointOf(*ll::engine().find(path)));
  frames(1);
  in.feedPointer(false, in.pointerPosition());
  frames(1);
}

// The engine built and running (pistons swinging), and a spare copy of a part held and dragged
// about the middle of the screen, clear of every goal.
bool dragWhilePistonsSwing(World& w) {
  if (!openScene(w, "EngineAssembling")) return false;
  ll::GameObject* chimney = ll::engine().find("MotorHook/Motor/Chimney");
  ll::GameObject& spare = ll::engine().instantiate(*chimney, {5.8f, -0.5f, 0});
  spare.setActive(false);
  place("MotorHook/Motor/Chimney", "MotorHook/Motor/ChimneyGoal");
  place("TankHook/Tank/Cap", "TankHook/Tank/CapGoal");
  place("RadiatorHook/Radiator/Lamp", "RadiatorHook/Radiator/LampGoal");
  place("RadiatorHook/Radiator/Face", "RadiatorHook/Radiator/FaceGoal");
  for (const char* lever : {"Levers/Lever1", "Levers/Lever2", "Levers/Lever3"}) {
    frames(1);
    tap(lever);
    frames(275);
  }
  spare.setActive(true);
  frames(2);
  ll::engine().input().feedPointer(true, ll::engine().screenPointOf(spare));
  frames(2);
  return ll::engine().find("UI/NextButton")->activeInHierarchy() && spare.get<ll::game::dragScript>();
}

void run(benchmark::State& state, bool engineScene, bool draw) {
  World& w = world();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  if (engineScene ? !dragWhilePistonsSwing(w) : !openScene(w, "MainMenu")) {
    state.SkipWithError("the scene did not play as expected");
    return;
  }
  ll::Input& in = ll::engine().input();
  int i = 0;
  for (auto _ : state) {
    if (engineScene) {  // the finger circles over the middle of the screen
      const double a = 0.05 * i++;
      in.feedPointerPosition({static_cast<float>(kWidth * 0.45 + 200 * std::cos(a)),
                              static_cast<float>(kHeight * 0.55 + 120 * std::sin(a))});
    }
    if (draw) w.screen->drawFrame();
    else ll::engine().frame(kFrame);
  }
  state.counters["tweens"] = static_cast<double>(ll::engine().tweens().count());
  state.counters["pointerHeld"] = in.pointerHeld();
  ll::engine().reset();
  ll::services() = ll::Services{};
}

void BM_EngineSceneUpdate(benchmark::State& s) { run(s, true, false); }
void BM_EngineSceneDraw(benchmark::State& s) { run(s, true, true); }
void BM_MainMenuUpdate(benchmark::State& s) { run(s, false, false); }
void BM_MainMenuDraw(benchmark::State& s) { run(s, false, true); }
BENCHMARK(BM_EngineSceneUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSceneDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainMenuUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainMenuDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return llbench::runBenchmarks(argc, argv); }
