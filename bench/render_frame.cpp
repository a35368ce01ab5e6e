// Drawing cost: one frame of a main-menu-like scene drawn offscreen at 1920 x 1280 by the game's
// renderer, beside plain SDL calls drawing the same textures at the same places in the same run
// (goal: within 1.2x), and the start-up time to the first drawn frame (goal: 150 ms).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_main.h"
#include "plain_replay.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1280;
constexpr double kRatioGoal = 1.2;
// The two goals only choose between "met" and "NOT MET" in printSummary, which returns nothing, so
// a missed goal does not reach main's exit status from there.
constexpr double kStartupGoalMs = 150;
const std::string kAssets = std::string(LL_BUILD_DIR) + "/assets";

// The fade overlay, half way through fading in.
class Fade final : public ll::ComponentOf<Fade, ll::Behaviour> {
 public:
  std::string_view typeName() const override { return "Fade"; }
  bool wantsImmediateDraw() const override { return true; }
  // The quad spans the whole screen at a fixed alpha of 0.4, so each drawn frame carries the cost
  // of one full-screen blended fill.
  void onImmediateDraw(ll::ImmediateDraw& d) override {
    d.setColor({1, 1, 1, 0.4f});
    d.setDepth(-1000);
    d.drawTexture(0, 0, d.screenWidth(), d.screenHeight(), "fade_black");
  }
};

// The picture's name serves as the object's name too. The object is returned so that a caller can
// go on to turn or tint it, as the smoke puffs need.
ll::GameObject& spriteAt(const char* image, ll::Vec3 pos, int order, ll::Vec3 scale = {1, 1, 1}) {
  ll::GameObject& o = ll::engine().createObject(image);
  o.setLocalPosition(pos);
  o.setLocalScale(scale);
  ll::Sprite& s = o.addComponent<ll::Sprite>();
  s.image = image;
  s.sortingOrder = order;
  return o;
}

// The position is local to the canvas. A button gets the same size as its picture, so the two
// cover equal areas.
void uiAt(ll::GameObject& canvas, const char* image, ll::Vec2 pos, ll::Vec2 size, bool button) {
  ll::GameObject& o = canvas.createChild(image);
  o.setLocalPosition({pos.x, pos.y, 0});
  ll::Image& img = o.addComponent<ll::Image>();
  img.image = image;
  img.size = size;
  if (button) o.addComponent<ll::Button>().size = size;
}

// The text box stays 8 x 1.2 whatever the font size, and the text itself becomes the object's
// name.
void textAt(ll::GameObject& canvas, const char* text, ll::Vec2 pos, float size) {
  ll::GameObject& o = canvas.createChild(text);
  o.setLocalPosition({pos.x, pos.y, 0});
  ll::Text& t = o.addComponent<ll::Text>();
  t.text = text;
  t.size = {8, 1.2f};
  t.fontSize = size;
}

// Backdrop, title, the train with smoke, buttons, texts and the fade: the main menu's make-up.
void buildMenuScene() {
  // Clearing the shared engine first lets this be called repeatedly: bench() builds the scene once
  // and each startupMs() builds it again, with the same contents.
  ll::engine().reset();
  ll::engine().setScreenSize(kWidth, kHeight);
  ll::GameObject& cam = ll::engine().createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.setLocalPosition({0, 0, -10});
  cam.addComponent<ll::Camera>();
  spriteAt("menu_sky", {0, 0, 0}, -20);
  spriteAt("menu_hills", {0, -1.1f, 0}, -15);
  spriteAt("menu_ground", {0, -3.15f, 0}, -10);
  spriteAt("title", {0, 2.6f, 0}, 5, {1.1f, 1.1f, 1});
  spriteAt("menu_train", {2, -0.95f, 0}, 8);
  // The puffs climb to the right, turning and fading: the last one (i = 3) sits at (-0.3, 1.7),
  // turned 60 degrees, with alpha 0.35. The first is not turned.
  for (int i = 0; i < 4; ++i) {
    ll::GameObject& puff = spriteAt("smoke_puff", {-1.5f + 0.4f * i, 0.8f + 0.3f * i, 0}, 21);
    puff.setLocalRotation({0, 0, 20.0f * i});
    puff.get<ll::Sprite>()->color = {1, 1, 1, 0.8f - 0.15f * i};
  }
  ll::GameObject& canvas = ll::engine().createObject("Canvas");
  canvas.addComponent<ll::Canvas>();
  uiAt(canvas, "button_play", {0, -2.6f}, {2.6f, 2.6f}, true);
  uiAt(canvas, "button_exit", {-6.5f, 4.0f}, {1.4f, 1.4f}, true);
  uiAt(canvas, "button_privacy", {6.5f, 4.0f}, {1.4f, 1.4f}, true);
  textAt(canvas, "Tap to play", {0, -4.3f}, 0.6f);
  textAt(canvas, "Privacy", {6.5f, 3.0f}, 0.4f);
  ll::engine().createObject("Fader").addComponent<Fade>();
  // The only engine frame the scene gets. The timed loops draw without stepping the engine, so the
  // picture stays still and remains comparable with the commands captured for the plain replay.
  ll::engine().frame(1.0 / 60);
}

// The renderer's draw calls of one frame, replayed with nothing but SDL.
struct PlainFrame {
  // Borrowed from the offscreen renderer, as are the textures the commands point to, so a
  // PlainFrame must not be drawn once that renderer is gone.
  SDL_Renderer* sdl;
  SDL_Rect view;
  SDL_Color bg;
  std::vector<ll::DrawCommand> cmds;

  void draw() const { llbench::replayPlain(sdl, view, bg, cmds); }
};

// Keeps the renderer alive beside the replay that borrows from it. When error is not empty, plain
// was never filled in, so callers check error before drawing.
struct Bench {
  std::unique_ptr<ll::OffscreenRenderer> screen;
  PlainFrame plain;
  std::string error;
};

// Built on the first call and then shared by both frame benchmarks and printSummary. The
// benchmarks call it ahead of their timed loops, which keeps loading and scene building out of the
// frame times.
Bench& bench() {
  static Bench b = [] {
    Bench out;
    out.screen = std::make_unique<ll::OffscreenRenderer>(kWidth, kHeight, kAssets);
    if (!out.screen->ok()) {
      out.error = out.screen->error();
      return out;
    }
    buildMenuScene();
    // One frame has to be drawn before the viewport and the command list below are read, as both
    // describe the last frame.
    out.screen->drawFrame();
    const ll::Viewport v = out.screen->renderer()->lastViewport();
    out.plain = {out.screen->renderer()->sdl(),
                 {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.w), static_cast<int>(v.h)},
                 {0x9E, 0xD8, 0xF5, 0xFF},
                 out.screen->renderer()->lastCommands()};
    if (ll::Camera* cam = ll::engine().mainCamera()) {
      // Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
      // 255.5, cut to 255. The colour set above stays only if there is no main camera.
      auto ch = [](float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
      out.plain.bg = {ch(cam->background.r), ch(cam->background.g), ch(cam->background.b), 255};
    }
    return out;
  }();
  return b;
}

void BM_RendererFrame(benchmark::State& state) {
  Bench& b = bench();
  if (!b.error.empty()) {
    state.SkipWithError(b.error.c_str());
    return;
  }
  for (auto _ : state) b.screen->drawFrame();
  // Read after the loop, so it is the number of commands in the last frame drawn.
  state.counters["draws"] = static_cast<double>(b.screen->renderer()->lastCommands().size());
}
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond);

void BM_PlainSdlFrame(benchmark::State& state) {
  Bench& b = bench();
  if (!b.error.empty()) {
    state.SkipWithError(b.error.c_str());
    return;
  }
  for (auto _ : state) b.plain.draw();
}
BENCHMARK(BM_PlainSdlFrame)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame: pictures and fonts loaded, scene built, one frame.
double startupMs() {
  const auto t0 = std::chrono::steady_clock::now();
  {
    ll::OffscreenRenderer screen(kWidth, kHeight, kAssets);
    if (!screen.ok()) return -1;
    buildMenuScene();
    screen.drawFrame();
    // Taken while the screen still exists, so tearing it down is not counted.
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
  }
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const double ms = startupMs();
    if (ms < 0) state.SkipWithError("assets did not load");
    // The library expects seconds here: 120 ms is passed as 0.12.
    state.SetIterationTime(ms / 1000.0);
  }
}
// Manual time makes the library report startupMs()'s own measurement, which leaves out the
// teardown, and the count is fixed at 5 because each iteration loads all the assets again.
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Interleaved runs of both, so both see the same machine state; the median of each.
void printSummary() {
  Bench& b = bench();
  if (!b.error.empty()) {
    std::printf("render_frame: cannot draw: %s\n", b.error.c_str());
    return;
  }
  constexpr int kRounds = 40;
  std::vector<double> ours, plain;
  for (int i = 0; i < kRounds; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    b.screen->drawFrame();
    auto t1 = std::chrono::steady_clock::now();
    b.plain.draw();
    auto t2 = std::chrono::steady_clock::now();
    ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    plain.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  // Sorts a copy, so the caller's samples keep their order. With 40 samples it takes index 20, the
  // upper of the two middle ones; with 5, index 2.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  // The check on p avoids a division by zero. As an example, 3.0 ms against 2.4 ms gives 1.25,
  // over the goal of 1.2.
  const double o = median(ours), p = median(plain), ratio = p > 0 ? o / p : 0;
  std::vector<double> starts;
  // Run after the paired rounds, because each call resets the engine whose scene those rounds
  // draw.
  for (int i = 0; i < 5; ++i) starts.push_back(startupMs());
  const double start = median(starts);
  std::printf("\nframe at %d x %d, %zu draws: renderer %.2f ms, plain SDL %.2f ms, ratio %.2f (goal <= %.2f): %s\n",
              kWidth, kHeight, b.screen->renderer()->lastCommands().size(), o, p, ratio, kRatioGoal,
              ratio <= kRatioGoal ? "met" : "NOT MET");
  std::printf("start-up to the first drawn frame: %.1f ms (goal %.0f ms): %s\n", start, kStartupGoalMs,
              start <= kStartupGoalMs ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
  const int status = llbench::runBenchmarks(argc, argv, printSummary);
  // Empties the scene while main is still running, before static objects such as the one in
  // bench() are destroyed.
  ll::engine().reset();
  return status;
}
