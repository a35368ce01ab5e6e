// little-loco in the browser: the same game as the desktop, drawn with SDL on WebGL into the
// page's canvas (web/index.html), touch and mouse as the one pointer, Escape and the browser's
// back gesture as the back key, settings in the browser's storage. The frame loop is the
// browser's (requestAnimationFrame), so each frame is one call of frame() below.

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop_input.h"
#include "game/state/language.h"
#include "app/scenario/object_path.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sdl_mixer_device.h"
#include "platform/host/set_up.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/run_state.h"
#include "platform/scene/game_object.h"
#include "platform/physics/box2d_world.h"
#include "platform/render/sdl_renderer.h"
#include "platform/render/ui.h"
#include "platform/scene/asset_catalog.h"
#include "platform/scene/scene_file.h"
#include "platform/services/web_reachability.h"
#include "platform/services/sdl_app_control.h"
#include "platform/services/sdl_house_ads.h"
#include "platform/services/services.h"
#include "platform/services/slot_settings.h"
#include "platform/services/web_storage.h"

// The page's safe-area insets (a notch, rounded corners, the home indicator) in the canvas's
// pixels: left, top, right, bottom. A hidden probe element padded by env(safe-area-inset-*)
// is read; without such insets they are 0.
EM_JS(void, ll_read_safe_insets, (float* out), {
  var probe = Module.llInsetProbe;
  if (!probe) {
    probe = document.createElement("div");
    probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
        "padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) " +
        "env(safe-area-inset-left,0px)";
    document.body.appendChild(probe);
    Module.llInsetProbe = probe;
  }
  var style = getComputedStyle(probe);
  var canvas = Module.canvas;
  var k = canvas && canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : (window.devicePixelRatio || 1);
  var px = function(v) { var n = parseFloat(v); return isFinite(n) && n > 0 ? n * k : 0; };
  HEAPF32[(out >> 2) + 0] = px(style.paddingLeft);
  HEAPF32[(out >> 2) + 1] = px(style.paddingTop);
  HEAPF32[(out >> 2) + 2] = px(style.paddingRight);
  HEAPF32[(out >> 2) + 3] = px(style.paddingBottom);
});

namespace {

namespace fs = std::filesystem;

// Where the page's preloaded files sit in the program's file system.
const fs::path kAssetDir = "/assets";
const fs::path kScenesDir = "/scenes";
constexpr const char* kFirstScene = "MainMenu";
// The browser storage key holding the whole settings text.
constexpr const char* kSettingsKey = "little-loco-settings";
// A frame that comes this long after the last one follows a pause (a hidden page, a lost
// context, a debugger): the game goes on from where it was instead of jumping ahead.
constexpr double kResumeGapSeconds = 0.25;
// How often the page's safe-area insets are read again, in frames (a turn of the phone changes them).
constexpr long kInsetFrames = 30;

struct Game {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<ll::SdlRenderer> renderer;
  std::unique_ptr<ll::SdlMixerDevice> audio;
  ll::WebStorageSlot slot{kSettingsKey};
  std::unique_ptr<ll::SlotSettings> settings;
  ll::SdlAppControl app;
  ll::WebReachability reachability;
  std::unique_ptr<ll::HouseAds> ads;
  std::unique_ptr<ll::AssetCatalog> catalog;
  ll::SceneLoadOptions sceneOptions;
  std::unique_ptr<ll::DesktopInput> input;
  Uint64 last = 0;
  long frame = 0;
  bool contextLost = false;
  bool contextRestored = false;
  bool backPending = false;
  bool skipTime = false;
  // The scene the game opens with: the main menu, or for benchmarks and tests the one named by
  // "?scene=NAME" in the page's address.
  std::string firstScene = kFirstScene;
  // What one frame costs on this device, from the frame after the first: count, sum, largest.
  long timedFrames = 0;
  double frameMsSum = 0, frameMsMax = 0;
};

Game* game = nullptr;

bool fail(const std::string& problem) {
  std::fprintf(stderr, "little-loco: cannot start: %s\n", problem.c_str());
  EM_ASM({ if (Module.llFailed) Module.llFailed(); });
  return false;
}

EM_BOOL onContextLost(int, const void*, void*) {
  game->contextLost = true;
  return EM_TRUE;  // prevents the default, which is what lets the browser restore the context
}

EM_BOOL onContextRestored(int, const void*, void*) {
  game->contextRestored = true;
  return EM_TRUE;
}

// Makes the window, its SDL renderer and everything drawn with it, with the pictures the
// named scene shows at its start (the others load in the frame that first draws them, and
// those the next scene does not name are let go: the browser's memory holds what one scene
// has shown); again after a lost WebGL context,
// when every GL object is gone. Deleting a GL context also removes every event handler on its
// canvas (SDL's touch and mouse ones, and ours), so the window is made anew too, which
// registers SDL's again.
bool makeWindowAndRenderer(Game& g, std::string_view scene) {
  if (g.ads) g.ads->detach();
  g.renderer.reset();
  if (g.sdl) SDL_DestroyRenderer(g.sdl);
  if (g.window) SDL_DestroyWindow(g.window);
  g.sdl = nullptr;
  g.window = SDL_CreateWindow("Little Loco", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!g.window) return fail(std::string("no window: ") + SDL_GetError());
  g.sdl = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!g.sdl) return fail(std::string("no renderer: ") + SDL_GetError());
  const std::set<std::string, std::less<>> pictures = ll::picturesShownAtStart(scene, g.sceneOptions);
  ll::PictureDecodeJob decode(kAssetDir / "art", {pictures.begin(), pictures.end()});
  ll::SdlRendererBuild built = ll::SdlRenderer::create(g.sdl, kAssetDir, &decode);
  if (!built.renderer) return fail(built.error);
  g.renderer = std::move(built.renderer);
  if (g.ads) g.ads->attach(*g.renderer);
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
  return true;
}

// The browser's languages, best first (navigator.languages: "de-DE", "en" ...).
std::vector<std::string> browserLanguages() {
  char list[512] = {};
  EM_ASM({
    var l = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ""];
    stringToUTF8(Array.prototype.join.call(l, ","), $0, $1);
  }, list, static_cast<int>(sizeof list));
  std::vector<std::string> out;
  std::string one;
  for (const char* c = list;; ++c) {
    if (*c == ',' || *c == 0) {
      if (!one.empty()) out.push_back(one);
      one.clear();
      if (*c == 0) break;
    } else {
      one += *c;
    }
  }
  return out;
}

bool start(Game& g) {
  g.catalog = std::make_unique<ll::AssetCatalog>(ll::AssetCatalog::fromFolder(kAssetDir));
  g.sceneOptions = ll::SceneLoadOptions{kScenesDir, g.catalog.get()};
  if (!makeWindowAndRenderer(g, g.firstScene)) return false;

  const std::vector<std::string> soundErrors = ll::soundBank().loadFolder((kAssetDir / "sounds").string());
  if (!soundErrors.empty()) {
    for (const std::string& e : soundErrors) std::fprintf(stderr, "little-loco: %s\n", e.c_str());
    return fail("the sounds above could not be made");
  }
  g.audio = std::make_unique<ll::SdlMixerDevice>();
  ll::setAudioDevice(g.audio.get());

  g.settings = std::make_unique<ll::SlotSettings>(g.slot);
  g.ads = std::make_unique<ll::HouseAds>(*g.settings);
  g.ads->attach(*g.renderer);
  ll::services() = ll::Services{g.settings.get(), g.ads.get(), &g.app, &g.reachability};

  ll::game::setDeviceLanguages(browserLanguages());
  ll::game::loadTextTables(kAssetDir);
  ll::resetRunState();
  ll::installPhysics();
  // Each scene keeps the pictures it names; those of other scenes are let go once no longer drawn.
  ll::engine().setSceneProvider([files = ll::fileSceneProvider(g.sceneOptions)](std::string_view name) {
    game->renderer->preparePictures(ll::picturesNamedIn(name, game->sceneOptions));
    return files(name);
  });
  ll::engine().loadScene(g.firstScene);
  g.input = std::make_unique<ll::DesktopInput>(ll::engine().input());
  g.last = SDL_GetPerformanceCounter();
  return true;
}

void frame(void*) {
  Game& g = *game;
  const double startMs = emscripten_get_now();
  ll::WindowPixels size;
  SDL_GetWindowSize(g.window, &size.windowW, &size.windowH);
  SDL_GetRendererOutputSize(g.sdl, &size.outputW, &size.outputH);
  g.input->beginBatch();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SHOWN) g.skipTime = true;
    g.input->handle(e, size);  // a page cannot quit or leave full screen from here
  }
  if (g.backPending) {
    ll::engine().input().feedKeyTap(ll::Key::Back);
    g.backPending = false;
  }
  if (g.app.quitRequested()) {
    // A page cannot close itself: it asks the page to leave (back to where the parent came
    // from). If the browser keeps the page open, the game goes on where it was (the exit
    // pop-up's "No" still works), and a later "Yes" asks again.
    g.app = ll::SdlAppControl{};
    EM_ASM({ if (Module.llLeave) Module.llLeave(); });
  }
  if (g.contextRestored) {
    g.contextRestored = false;
    g.contextLost = false;
    // A touch held through the loss ends with the old window: the pointer is let go and the
    // host's finger tracking starts afresh.
    ll::engine().input().feedPointer(false, ll::engine().input().pointerPosition());
    g.input = std::make_unique<ll::DesktopInput>(ll::engine().input());
    if (!makeWindowAndRenderer(g, ll::engine().sceneName())) {
      emscripten_cancel_main_loop();
      return;
    }
    ll::log::warning("drawing restored after the browser lost the WebGL context");
  }

  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(g.sdl, &ow, &oh);
  ll::engine().setScreenSize(static_cast<float>(ow), static_cast<float>(oh));
  if (g.frame % kInsetFrames == 0) {
    float insets[4] = {0, 0, 0, 0};
    ll_read_safe_insets(insets);
    ll::engine().setScreenInsets({insets[0], insets[1], insets[2], insets[3]});
  }
  const Uint64 now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - g.last) / static_cast<double>(SDL_GetPerformanceFrequency());
  g.last = now;
  if (g.frame == 0 || g.skipTime || dt > kResumeGapSeconds) dt = 0;
  g.skipTime = false;
  ll::engine().frame(dt);
  if (g.frame == 0 && ll::engine().sceneName() != g.firstScene) {
    fail("the scene " + g.firstScene + " did not load (see above)");
    emscripten_cancel_main_loop();
    return;
  }
  if (!g.contextLost) {
    g.renderer->drawFrame();
    SDL_RenderPresent(g.sdl);
  }
  if (g.frame == 0) {
    EM_ASM({ if (Module.llStarted) Module.llStarted(); });
  } else {
    const double ms = emscripten_get_now() - startMs;
    ++g.timedFrames;
    g.frameMsSum += ms;
    if (ms > g.frameMsMax) g.frameMsMax = ms;
  }
  ++g.frame;
}

// A point in the engine's screen pixels (the renderer's output) in the canvas's CSS pixels.
double toCss(ll::Vec2 p, int axis) {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(game->window, &ww, &wh);
  SDL_GetRendererOutputSize(game->sdl, &ow, &oh);
  return axis == 0 ? p.x * ww / static_cast<double>(ow) : p.y * wh / static_cast<double>(oh);
}

}  // namespace

// The drawing buffer's density: SDL sizes the canvas's buffer as its CSS size times this (and
// asks again on every resize). A phone's full density (2.6 and more) costs many pixels that no
// one can see: the pictures are made at 100 px a unit and the view is 15 x 10 units, so a
// buffer denser than that only blows them up, and past 2 buffer pixels a CSS pixel the edges
// look no sharper. The buffer is the device's density capped at both, and never under 1.
// This definition takes the place of emscripten's own, which returns devicePixelRatio as is.
extern "C" double emscripten_get_device_pixel_ratio(void) {
  constexpr double kMaxDensity = 2.0;
  constexpr double kArtPixelsPerUnit = 100.0;
  constexpr double kViewUnitsWide = 15.0, kViewUnitsHigh = 10.0;
  const double device = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const double cssPerUnit = std::min(cssW / kViewUnitsWide, cssH / kViewUnitsHigh);
  const double artDensity = cssPerUnit > 0 ? kArtPixelsPerUnit / cssPerUnit : kMaxDensity;
  return std::max(1.0, std::min({device, kMaxDensity, artDensity}));
}

// The page calls these (web/index.html).
extern "C" {
// The browser's back gesture: the game's back key.
EMSCRIPTEN_KEEPALIVE void ll_web_back() {
  if (game) game->backPending = true;
}
// How many frames the game has drawn (the browser test and the frame figures read it).
EMSCRIPTEN_KEEPALIVE long ll_web_frames() { return game ? game->frame : 0; }
// The frame figures: 0 the mean milliseconds of game work and drawing per frame after the
// first, 1 the largest; both count from the last reset (any other which).
EMSCRIPTEN_KEEPALIVE double ll_web_frame_ms(int which) {
  if (!game) return 0;
  if (which == 0) return game->timedFrames ? game->frameMsSum / game->timedFrames : 0;
  if (which == 1) return game->frameMsMax;
  game->timedFrames = 0;
  game->frameMsSum = game->frameMsMax = 0;
  return 0;
}
// The wasm heap: 0 its size in bytes (it grows and never shrinks), 1 the bytes allocated now.
EMSCRIPTEN_KEEPALIVE double ll_web_heap_bytes(int which) {
  if (which == 0) return EM_ASM_DOUBLE({ return HEAP8.length; });
  return static_cast<double>(mallinfo().uordblks);
}
// For the browser test: the open scene's name, and where an object (a scenario path such as
// "UI/PlayButton") is on the canvas, in CSS pixels from its top left corner (axis 0: x, 1: y);
// NaN when the path names no single live object or that object is not active (nothing to tap).
EMSCRIPTEN_KEEPALIVE const char* ll_web_scene_name() { return game ? ll::engine().sceneName().c_str() : ""; }
EMSCRIPTEN_KEEPALIVE double ll_web_point(const char* path, int axis) {
  if (!game || !path) return NAN;
  const ll::scenario::Lookup found = ll::scenario::findOne(path);
  if (!found.object || !found.object->activeInHierarchy()) return NAN;
  return toCss(ll::engine().screenPointOf(*found.object), axis);
}
// The words a text at a scenario path shows; empty when the path names no single object with a Text.
EMSCRIPTEN_KEEPALIVE const char* ll_web_text(const char* path) {
  if (!game || !path) return "";
  const ll::scenario::Lookup found = ll::scenario::findOne(path);
  const ll::Text* t = found.object ? found.object->get<ll::Text>() : nullptr;
  return t ? t->text.c_str() : "";
}
// The same for the close button of the house advert's card; NaN when no card is up.
EMSCRIPTEN_KEEPALIVE double ll_web_ad_close(int axis) {
  if (!game || !game->ads || !game->ads->cardShown()) return NAN;
  const ll::HouseAds::Rect r = ll::HouseAds::closeRect(ll::engine().screenWidth(), ll::engine().screenHeight());
  return toCss({r.x + r.w / 2, r.y + r.h / 2}, axis);
}
}

int main() {
  // With "?log" in the page's address the game's lines go to the browser console (the browser
  // test reads them there); the engine's own warnings and errors always do.
  ll::log::setEcho(EM_ASM_INT({ return new URLSearchParams(location.search).has('log') ? 1 : 0; }) != 0);
  ll::setUpEngine();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "little-loco: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  game = new Game();  // lives as long as the page
  // Only a plain scene name (letters) is taken from the address, never a path.
  char asked[41] = {};
  EM_ASM({
    var name = new URLSearchParams(location.search).get('scene');
    if (name && /^[A-Za-z]{1,40}$/.test(name)) {
      for (var i = 0; i < name.length; ++i) HEAPU8[$0 + i] = name.charCodeAt(i);
    }
  }, asked);
  if (asked[0] != 0) game->firstScene = asked;
  if (!start(*game)) return 1;
  emscripten_set_main_loop_arg(frame, nullptr, 0, 1);
  return 0;
}
