// Every scene file's steady frames as a player meets them: each scene of scenes/ is opened as
// the game opens it (its pictures readied, offscreen at 960 x 640), left to settle for 2 s, then
// run untouched for 5 s. Printed per scene: heap allocations per frame on the main thread (every
// new and malloc form counted, drawing included; goal 0), and the main thread's CPU time per frame
// for the logic (engine frame: scripts, tweens, routines, physics, animation, particles) and for
// building the draw list, the driver's drawing left out (goal: at most 100 us, 0.6 % of a 60 Hz
// frame). A scene that moves on by itself (the loading screen) is measured until it does.
// Also printed: the wall time of the frame that opens the scene with none of its pictures
// loaded (the scene change's hitch); the overdraw, pixels filled per output pixel (the
// background included) and how many of them blended; and each frame's wall time from the engine
// frame to the end of the present, with the share of frames over 16.7 ms; and for the main
// menu, the frame that opens each of its hidden pop-ups (their pictures load in it). Under a display,
// `--window --cores 2` draws in a 960 x 640 window held to 2 cores (the renderer's threads too):
// with Mesa's software rasteriser, the fill rate a modest phone's GPU stands for.
// `--no-snapshots` draws every frame in full, as without render targets (ScreenSnapshot).
//   bench_scene_frames [--window] [--cores N] [--no-snapshots] [SCENE...]   (default: every scene file, offscreen)
#include <SDL.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/shell/pictures_ahead.h"
#include "game/state/language.h"
#include "bench/alloc_counter.h"
#include "platform/audio/sound_bank.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sdl_mixer_device.h"
#include "platform/host/set_up.h"
#include "platform/loop/engine.h"
#include "platform/physics/box2d_world.h"
#include "platform/loop/run_state.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/scene/scene_file.h"
#include "platform/services/advertising.h"
#include "platform/services/app_control.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"
#include "platform/services/settings.h"

// Under `valgrind --tool=callgrind --instr-atstart=no` only the measured part of the steady
// frames (engine frame and draw list) is counted: instructions a frame, which repeat from run
// to run on a busy machine (docs/performance.md).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LL_COUNT_ON() CALLGRIND_START_INSTRUMENTATION
#define LL_COUNT_OFF() CALLGRIND_STOP_INSTRUMENTATION
#else
#define LL_COUNT_ON() ((void)0)
#define LL_COUNT_OFF() ((void)0)
#endif

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(LL_BUILD_DIR) / "assets";
const fs::path kScenes = fs::path(LL_SOURCE_DIR) / "scenes";
constexpr double kDt = 1.0 / 60.0;
constexpr int kSettleFrames = 120, kFrames = 300;
constexpr double kGoalUs = 100;  // the logic and draw list of a frame, in the heaviest scene too

double threadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Result {
  std::string scene, endedIn;
  int frames = 0;
  long long allocations = 0;        // engine frame and draw list: the game's own
  long long driverAllocations = 0;  // handing the list to SDL and presenting
  double logicUs = 0, buildUs = 0, worstUs = 0;  // mean logic, mean draw list, worst frame of both
  double openMs = 0;      // wall time of the frame that opens the scene: file, pictures, first draw
  std::size_t pictures = 0;  // pictures loaded for it
  double overdraw = 0, blended = 0;  // mean pixels filled, and blended, per output pixel
  double wallMs = 0;                 // mean wall time of a whole frame, present included
  int slowFrames = 0;                // frames over 16.7 ms
  // A last frame drawn from a snapshot: its commands, and the pixels that differ from the
  // same frame drawn in full (-1: could not be read back), by at most snapshotWorst a channel.
  std::size_t snapshotCommands = 0;
  long snapshotDiffers = 0;
  int snapshotWorst = 0;
};

// Pixels a frame fills, per output pixel: the clear and the bars beside the view, then every
// quad (clipped to the output; a turned one by its own area), and those of them drawn blended.
void countFill(const ll::SdlRenderer& renderer, double& filled, double& blended) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer.sdl(), &ow, &oh);
  const double out = static_cast<double>(ow) * oh;
  if (out <= 0) return;
  const ll::Viewport& v = renderer.lastViewport();
  const double view = std::min(out, static_cast<double>(v.w) * v.h);
  // Under a still dim, one copy of the snapshot stands for the background and the first commands.
  const std::size_t fromSnapshot = renderer.lastSnapshotCommands();
  // Bars only when a backdrop covers the whole view (the view is not cleared).
  double all = fromSnapshot > 0 ? out : (renderer.lastViewCovered() ? 0 : out) + (out - view), mixed = 0;
  const std::vector<ll::DrawCommand>& list = renderer.lastCommands();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (renderer.fromSnapshot(i) || renderer.hiddenUnderCover(i)) continue;
    const ll::DrawCommand& c = list[i];
    double area = 0;
    if (c.angle == 0) {
      const double x0 = std::max(0.0, static_cast<double>(c.dst.x)), y0 = std::max(0.0, static_cast<double>(c.dst.y));
      const double x1 = std::min(static_cast<double>(ow), static_cast<double>(c.dst.x) + c.dst.w);
      const double y1 = std::min(static_cast<double>(oh), static_cast<double>(c.dst.y) + c.dst.h);
      area = x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0;
    } else {
      area = std::min(out, static_cast<double>(c.dst.w) * c.dst.h);
    }
    all += area;
    if (c.blend) mixed += area;
  }
  filled += all / out;
  blended += mixed / out;
}

// Holds this thread (and the threads it starts after) to the first n processors it may use.
bool holdToCores(int n) {
  cpu_set_t have, want;
  CPU_ZERO(&want);
  if (sched_getaffinity(0, sizeof have, &have) != 0) return false;
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < n; ++cpu)
    if (CPU_ISSET(cpu, &have)) {
      CPU_SET(cpu, &want);
      ++taken;
    }
  return taken == n && sched_setaffinity(0, sizeof want, &want) == 0;
}

std::vector<Uint32> readOutput(SDL_Renderer* sdl) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl, &w, &h);
  std::vector<Uint32> px(static_cast<std::size_t>(w) * h);
  if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0) px.clear();
  return px;
}

// When the last frame came from a snapshot (a still dim): the same list drawn from it and drawn
// in full, read back before presenting; how many pixels differ, and by how much at most.
void compareSnapshot(ll::SdlRenderer& renderer, Result& r) {
  renderer.buildFrame();
  renderer.submitFrame();
  if (renderer.lastSnapshotCommands() == 0) return;
  r.snapshotCommands = renderer.lastSnapshotCommands();
  const std::vector<Uint32> cached = readOutput(renderer.sdl());
  renderer.setSnapshots(false);
  renderer.submitFrame();
  const std::vector<Uint32> direct = readOutput(renderer.sdl());
  renderer.setSnapshots(true);
  SDL_RenderPresent(renderer.sdl());
  if (cached.empty() || cached.size() != direct.size()) {
    r.snapshotDiffers = -1;
    return;
  }
  r.snapshotDiffers = 0;
  for (std::size_t i = 0; i < cached.size(); ++i) {
    if (((cached[i] ^ direct[i]) & 0xFFFFFFu) == 0) continue;
    ++r.snapshotDiffers;
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = (cached[i] >> shift) & 0xFF, b = (direct[i] >> shift) & 0xFF;
      r.snapshotWorst = std::max(r.snapshotWorst, std::abs(a - b));
    }
  }
}

void drawAndPresent(ll::SdlRenderer& renderer) {
  renderer.drawFrame();
  SDL_RenderPresent(renderer.sdl());
}

// The main menu's pop-ups, hidden at its start, each opened once on the settled menu: the wall
// time of the frame that opens it (its pictures decoded and made in that frame, and drawn) and
// how many pictures that frame loaded, then the same opening again with everything made.
void popUpOpenings(ll::SdlRenderer& renderer) {
  ll::engine().reset();
  ll::resetRunState();
  drawAndPresent(renderer);
  renderer.preparePictures({});
  ll::engine().loadScene("MainMenu");
  for (int f = 0; f < 30; ++f) {
    ll::engine().frame(kDt);
    drawAndPresent(renderer);
  }
  for (const char* path : {"UI/ExitPopUp", "UI/StartPrivacy", "UI/PrivacyPolicy", "GrownUpsUI/Panel", "GrownUpsUI/Gate"}) {
    ll::GameObject* o = ll::world::find(path);
    if (!o || ll::engine().sceneName() != "MainMenu") {
      std::printf("MainMenu pop-up %s: not found\n", path);
      continue;
    }
    const std::size_t before = renderer.textures().size();
    auto open = [&] {
      const auto t0 = std::chrono::steady_clock::now();
      o->setActive(true);
      ll::engine().frame(kDt);
      drawAndPresent(renderer);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      o->setActive(false);
      ll::engine().frame(kDt);
      drawAndPresent(renderer);
      return ms;
    };
    const double first = open();
    const std::size_t loaded = renderer.textures().size() - std::min(before, renderer.textures().size());
    const double again = open();
    std::printf("MainMenu pop-up %-17s opened in %5.1f ms the first time (%zu new pictures, drawn in that frame; "
                "its texts' glyphs made too), %5.1f ms again\n",
                path, first, loaded, again);
  }
}

Result measure(const std::string& name, ll::SdlRenderer& renderer) {
  Result r{name, {}};
  ll::engine().reset();
  ll::resetRunState();
  // Nothing loaded, as after a scene that shared no picture with this one.
  drawAndPresent(renderer);
  renderer.preparePictures({});
  ll::engine().loadScene(name);
  // The frame that opens it: its scene file read, its pictures decoded and made, its first
  // frame drawn.
  const std::size_t before = renderer.textures().size();
  const auto open0 = std::chrono::steady_clock::now();
  ll::engine().frame(kDt);
  drawAndPresent(renderer);
  r.openMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - open0).count();
  r.pictures = renderer.textures().size() > before ? renderer.textures().size() - before : 0;
  for (int f = 0; f < kSettleFrames && ll::engine().sceneName() == name; ++f) {
    ll::engine().frame(kDt);
    drawAndPresent(renderer);
  }
  if (ll::engine().sceneName() != name) {
    r.endedIn = ll::engine().sceneName();
    return r;
  }
  double logic = 0, build = 0, wall = 0;
  for (; r.frames < kFrames && ll::engine().sceneName() == name; ++r.frames) {
    const auto w0 = std::chrono::steady_clock::now();
    const long long a0 = ll::bench::allocations();
    const double t0 = threadMicros();
    LL_COUNT_ON();
    ll::engine().frame(kDt);
    LL_COUNT_OFF();
    const double t1 = threadMicros();
    // A frame that opened the next scene, or asked for it, belongs to the scene change (its
    // log line, the new scene's building), not to this scene's steady frames.
    if (ll::engine().sceneName() != name || ll::engine().loadPending()) break;
    LL_COUNT_ON();
    renderer.buildFrame();
    LL_COUNT_OFF();
    const double t2 = threadMicros();
    const long long a1 = ll::bench::allocations();
    renderer.submitFrame();
    SDL_RenderPresent(renderer.sdl());
    r.driverAllocations += ll::bench::allocations() - a1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    wall += ms;
    r.slowFrames += ms > 1000.0 / 60.0;
    countFill(renderer, r.overdraw, r.blended);
    r.allocations += a1 - a0;
    logic += t1 - t0;
    build += t2 - t1;
    r.worstUs = std::max(r.worstUs, t2 - t0);
  }
  if (ll::engine().sceneName() != name || ll::engine().loadPending())
    r.endedIn = ll::engine().loadPending() ? "the next scene" : ll::engine().sceneName();
  if (r.frames > 0) {
    r.logicUs = logic / r.frames;
    r.buildUs = build / r.frames;
    r.wallMs = wall / r.frames;
    r.overdraw /= r.frames;
    r.blended /= r.frames;
  }
  if (r.endedIn.empty()) compareSnapshot(renderer, r);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  ll::setUpEngine();
  ll::bench::countThisThread();
  ll::MemorySettings settings;
  settings.setInt("PRIVACY", 1);  // past the first-run notice, as most visits are
  ll::RecordingAdService ads(settings);
  ll::RecordingAppControl app;
  ll::FixedReachability net(true);
  ll::services() = ll::Services{&settings, &ads, &app, &net};
  ll::soundBank().loadFolder((kAssets / "sounds").string());
  // The game's own sound device (SDL's dummy driver unless SDL_AUDIODRIVER says otherwise).
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  ll::SdlMixerDevice audio;
  ll::setAudioDevice(&audio);
  // Offscreen with SDL's software renderer, or with --window in a window with the renderer SDL
  // picks first (OpenGL where there is a display), presenting without vsync.
  bool window = false, snapshots = true;
  int cores = 0;
  while (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0) {
    const std::string opt = argv[1];
    if (opt == "--window") {
      window = true;
    } else if (opt == "--no-snapshots") {
      snapshots = false;
    } else if (opt == "--cores" && argc > 2) {
      cores = std::atoi(argv[2]);
      --argc;
      ++argv;
    } else {
      std::printf("usage: bench_scene_frames [--window] [--cores N] [--no-snapshots] [SCENE...]\n");
      return 2;
    }
    --argc;
    ++argv;
  }
  if (cores > 0 && !holdToCores(cores)) {
    std::printf("scene_frames: cannot hold the program to %d processors\n", cores);
    return 1;
  }
  std::unique_ptr<ll::OffscreenRenderer> offscreen;
  SDL_Window* win = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<ll::SdlRenderer> onScreen;
  if (window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
        !(win = SDL_CreateWindow("scene_frames", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 640, 0)) ||
        !(sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED))) {
      std::printf("scene_frames: no window: %s\n", SDL_GetError());
      return 1;
    }
    ll::SdlRendererBuild built = ll::SdlRenderer::create(sdl, kAssets);
    if (!built.renderer) {
      std::printf("scene_frames: cannot draw: %s\n", built.error.c_str());
      return 1;
    }
    onScreen = std::move(built.renderer);
  } else {
    offscreen = std::make_unique<ll::OffscreenRenderer>(960, 640, kAssets);
    if (!offscreen->ok()) {
      std::printf("scene_frames: cannot draw: %s\n", offscreen->error().c_str());
      return 1;
    }
  }
  ll::SdlRenderer& renderer = window ? *onScreen : *offscreen->renderer();
  renderer.setSnapshots(snapshots);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer.sdl(), &info);
  std::printf("drawing with SDL's %s renderer at 960 x 640%s, on %s\n", info.name, window ? " in a window" : " offscreen",
              cores > 0 ? (std::to_string(cores) + " processors").c_str() : "every processor");
  const ll::AssetCatalog catalog = ll::AssetCatalog::fromFolder(kAssets);
  ll::game::loadTextTables(kAssets);
  const ll::SceneLoadOptions options{kScenes, &catalog};
  ll::engine().setSceneProvider([files = ll::fileSceneProvider(options), &options, &renderer](std::string_view n) {
    const auto named = ll::picturesNamedIn(n, options);
    renderer.preparePictures(named, ll::game::picturesDecodedAhead(n, named));
    return files(n);
  });
  ll::engine().setScreenSize(960, 640);
  ll::installPhysics();

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kScenes))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  if (argc > 1) names.assign(argv + 1, argv + argc);  // only the scenes named

  bool allocationsMet = true, cpuMet = true, wallMet = true;
  double heaviest = 0;
  std::string heaviestName;
  for (const std::string& n : names) {
    const Result r = measure(n, renderer);
    if (r.frames == 0) {
      std::printf("%-18s moved on to %s within its first %d frames; nothing steady to measure\n", n.c_str(),
                  r.endedIn.c_str(), kSettleFrames);
      continue;
    }
    const double perFrame = static_cast<double>(r.allocations) / r.frames;
    const double cpu = r.logicUs + r.buildUs;
    allocationsMet = allocationsMet && r.allocations == 0;
    cpuMet = cpuMet && cpu <= kGoalUs;
    wallMet = wallMet && r.wallMs <= 1000.0 / 60.0;
    if (cpu > heaviest) {
      heaviest = cpu;
      heaviestName = n;
    }
    std::printf("%-18s %3d frames: %5.2f allocations/frame (%lld; SDL's drawing and present %.1f/frame more), "
                "main-thread CPU %5.1f us/frame (logic %.1f, draw list %.1f; worst frame %.1f); opened in %.1f ms "
                "(%zu new pictures)%s%s\n",
                n.c_str(), r.frames, perFrame, r.allocations, static_cast<double>(r.driverAllocations) / r.frames, cpu,
                r.logicUs, r.buildUs, r.worstUs, r.openMs, r.pictures,
                r.endedIn.empty() ? "" : ", then moved on to ", r.endedIn.c_str());
    std::printf("%-18s overdraw %.2f (blended %.2f); frame wall %.2f ms mean, %d of %d frames over 16.7 ms\n", "",
                r.overdraw, r.blended, r.wallMs, r.slowFrames, r.frames);
    if (r.snapshotCommands > 0)
      std::printf("%-18s drawn from a snapshot of %zu of its commands; against drawing them: %ld pixels differ "
                  "(at most %d a channel)\n",
                  "", r.snapshotCommands, r.snapshotDiffers, r.snapshotWorst);
  }
  if (std::find(names.begin(), names.end(), "MainMenu") != names.end()) popUpOpenings(renderer);
  std::printf("goal: no allocation in a steady frame of any scene: %s\n", allocationsMet ? "met" : "NOT MET");
  std::printf("goal: main-thread CPU per frame <= %.0f us in every scene; heaviest %s at %.1f us: %s\n",
              kGoalUs, heaviestName.c_str(), heaviest, cpuMet ? "met" : "NOT MET");
  std::printf("goal: every scene's mean frame wall <= 16.7 ms: %s\n", wallMet ? "met" : "NOT MET");
  ll::engine().reset();
  ll::audioDevice().stopAll();
  ll::setAudioDevice(nullptr);
  ll::services() = ll::Services{};
  offscreen.reset();
  onScreen.reset();
  if (sdl) SDL_DestroyRenderer(sdl);
  if (win) SDL_DestroyWindow(win);
  return 0;
}
