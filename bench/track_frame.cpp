// The track scene's frame cost, on the shipped TrainTrack.json: the engine's frame (scripts,
// zone checks, animation, particles, tweens) and the drawing of it offscreen at 1920 x 1280
// with the software renderer, while the train runs, while it waits at a stop with its piece
// button pulsing, and during the finish confetti. Each drawing is also replayed with nothing
// but SDL calls (the same quads), so the renderer's own share shows apart from the software
// rasteriser's fill cost, which a phone's GPU takes over. Goals: engine frame under 1 ms,
// engine plus drawing inside a 60 fps frame (16.7 ms), renderer within 1.2x of plain SDL.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/track/main_script_train_track.h"
#include "plain_replay.h"
#include "platform/host/set_up.h"
#include "platform/loop/engine.h"
#include "platform/render/animation_player.h"
#include "scene_bench.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr double kEngineGoalMs = 1.0, kFrameGoalMs = 1000.0 / 60.0, kRatioGoal = 1.2;
constexpr int kFrames = 120;

using clock_type = std::chrono::steady_clock;
double ms(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

ll::game::mainScriptTrainTrack* controller() {
  ll::GameObject* o = ll::engine().find("Controller");
  return o ? o->get<ll::game::mainScriptTrainTrack>() : nullptr;
}

// The child's taps at the stop the train waits at, as fast as frames allow.
void tapWhileHalted() {
  ll::game::mainScriptTrainTrack* s = controller();
  if (!s) return;
  ll::AnimationPlayer* a = s->trainAnimator();
  if (!a || a->enabled()) return;
  switch (s->count) {
    case 1: s->buttonTrainTrack1(); break;
    case 2: s->buttonTrainTrack2(); break;
    case 3: s->buttonTrainTrack3(); break;
    case 4: s->buttonTrainTrack4(); break;
    case 5: s->buttonTrainTrack5(); break;
    default: break;
  }
}

struct Phase {
  const char* name;
  double engine, draw, plain;
  std::size_t draws;
};

// The last frame's quads drawn again with plain SDL calls.
double replayMs(ll::OffscreenRenderer& screen) {
  const ll::SdlRenderer& r = *screen.renderer();
  SDL_Renderer* sdl = r.sdl();
  const ll::Viewport v = r.lastViewport();
  const SDL_Rect view{static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.w), static_cast<int>(v.h)};
  const std::vector<ll::DrawCommand> cmds = r.lastCommands();
  const auto t0 = clock_type::now();
  llbench::replayPlain(sdl, view, {0x9E, 0xD8, 0xF5, 0xFF}, cmds);
  return ms(t0, clock_type::now());
}

Phase measure(const char* name, ll::OffscreenRenderer& screen, bool tapping) {
  std::vector<double> eng, draw, plain;
  for (int f = 0; f < kFrames; ++f) {
    if (tapping) tapWhileHalted();
    const auto t0 = clock_type::now();
    ll::engine().frame(kDt);
    const auto t1 = clock_type::now();
    screen.drawFrame();
    const auto t2 = clock_type::now();
    eng.push_back(ms(t0, t1));
    draw.push_back(ms(t1, t2));
    plain.push_back(replayMs(screen));
  }
  return {name, median(eng), median(draw), median(plain), screen.renderer()->lastCommands().size()};
}

// Runs frames (drawn, so the renderer's caches are as in play) until `done` holds.
bool runUntil(ll::OffscreenRenderer& screen, const std::function<bool()>& done, int limit = 6000) {
  for (int f = 0; f < limit; ++f) {
    if (done()) return true;
    tapWhileHalted();
    ll::engine().frame(kDt);
    screen.drawFrame();
  }
  return done();
}

}  // namespace

int main() {
  ll::setUpEngine();
  llbench::World& w = llbench::world();
  if (!w.error.empty()) {
    std::printf("track_frame: %s\n", w.error.c_str());
    return 1;
  }
  ll::OffscreenRenderer& screen = *w.screen;
  if (!llbench::openScene(w, "TrainTrack") || !controller()) {
    std::printf("track_frame: the TrainTrack scene did not open\n");
    return 1;
  }

  std::vector<Phase> phases;
  phases.push_back(measure("running (first 2 s)", screen, false));  // halts at stop 1 near the end
  runUntil(screen, [] { return controller()->count == 1; });
  phases.push_back(measure("halted, button pulsing", screen, false));
  ll::GameObject* next = ll::engine().find("UI/NextButton");
  if (!runUntil(screen, [next] { return next && next->activeInHierarchy(); })) {
    std::printf("track_frame: the finish was never reached\n");
    return 1;
  }
  phases.push_back(measure("finish, confetti", screen, false));

  bool met = true;
  for (const Phase& p : phases) {
    const double ratio = p.plain > 0 ? p.draw / p.plain : 0;
    const bool ok = p.engine <= kEngineGoalMs && p.engine + p.draw <= kFrameGoalMs && ratio <= kRatioGoal;
    met = met && ok;
    std::printf("track scene, %-24s engine %.3f ms, drawing %.2f ms (%zu draws, plain SDL %.2f ms, ratio %.2f) at "
                "1920 x 1280: %s\n",
                p.name, p.engine, p.draw, p.draws, p.plain, ratio, ok ? "met" : "NOT MET");
  }
  std::printf("goals: engine frame <= %.1f ms, engine + drawing <= %.1f ms, renderer / plain SDL <= %.1f: %s\n",
              kEngineGoalMs, kFrameGoalMs, kRatioGoal, met ? "met" : "NOT MET");
  ll::engine().reset();
  ll::services() = ll::Services{};
  return 0;
}
