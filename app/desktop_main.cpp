// little-loco: the desktop game. An SDL window (landscape, resizable, F11 for full screen),
// mouse and touch as the one pointer, Escape and the Android back button as the back key,
// sound mixed on SDL's audio, the house adverts, and the scene files from the main menu on.

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/desktop_input.h"
#ifdef LL_HAVE_X11
#include "app/display_loss.h"
#endif
#include "game/flow/shell/pictures_ahead.h"
#include "game/state/language.h"
#include "platform/host/set_up.h"
#include "platform/physics/box2d_world.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/deferred_audio_device.h"
#include "platform/audio/sdl_mixer_device.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/frame_pacer.h"
#include "platform/loop/run_state.h"
#include "platform/render/sdl_renderer.h"
#include "platform/scene/asset_catalog.h"
#include "platform/scene/scene_file.h"
#include "platform/services/reachability.h"
#include "platform/services/sdl_app_control.h"
#include "platform/services/sdl_house_ads.h"
#include "platform/services/services.h"
#include "platform/services/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: little-loco [--log] [--offline] [--frames N] [--settings FILE] [--timing]\n"
    "  --log            echo the game's diagnostic lines to stderr\n"
    "  --offline        act as if the internet were unreachable\n"
    "  --frames N       run N frames, then quit (smoke tests)\n"
    "  --settings FILE  keep the stored settings in FILE instead of the user's data folder\n"
    "  --timing         print the clock times of the first and the last presented frame\n";

constexpr const char* kNoDisplay =
    "  start the game on a desktop (DISPLAY or WAYLAND_DISPLAY set), or give --frames N to run N\n"
    "  frames without one (scripts and smoke tests)\n";

// SDL's video drivers that open no window anyone can see.
bool showsAnything(const char* driver) {
  const std::string_view d = driver ? driver : "";
  return d != "offscreen" && d != "dummy" && d != "evdev";
}

// The window opens at a landscape phone shape, smaller when the desktop cannot hold it.
constexpr int kStartWidth = 1280, kStartHeight = 720;
// Sanitizer builds take everything apart at the end, so leaks are still looked for; the others
// end the process as soon as the last frame is shown.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFullTeardown = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFullTeardown = true;
#else
constexpr bool kFullTeardown = false;
#endif
#else
constexpr bool kFullTeardown = false;
#endif
// The first scene.
constexpr const char* kFirstScene = "MainMenu";
// The most frames --frames may ask for: a day at 60 frames a second.
constexpr long kMaxFrames = 60L * 60 * 60 * 24;

// Microseconds on the wall clock, comparable with the shell's `date +%s%N` around the process.
long long wallMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// When each step of the start-up ended, for --timing (printed after the first present).
struct StartTimes {
  struct Step {
    const char* name;
    long long at;
  };
  static constexpr int kMax = 16;
  Step steps[kMax];
  std::atomic<int> count{0};
  void mark(const char* name) {
    const int i = count.fetch_add(1);
    if (i < kMax) steps[i] = {name, wallMicros()};
  }
  // Only once the threads that mark are joined.
  void print() const {
    for (int i = 0; i < std::min(count.load(), kMax); ++i)
      std::printf("start-up: %s: %lld us\n", steps[i].name, steps[i].at);
  }
};
StartTimes startTimes;

struct Options {
  bool log = false;
  bool offline = false;
  bool timing = false;
  long frames = -1;  // -1: until closed
  fs::path settings;
};

int usage(const std::string& problem) {
  std::fprintf(stderr, "little-loco: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// Parses the options; an error text when they are wrong.
std::optional<std::string> parse(int argc, char** argv, Options& out, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--help" || opt == "-h") {
      help = true;
    } else if (opt == "--log") {
      out.log = true;
    } else if (opt == "--offline") {
      out.offline = true;
    } else if (opt == "--timing") {
      out.timing = true;
    } else if (opt == "--frames" || opt == "--settings") {
      if (i + 1 >= argc) return opt + " needs a value";
      const std::string value = argv[++i];
      if (opt == "--settings") {
        if (value.empty()) return "--settings needs a file name";
        out.settings = value;
        continue;
      }
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || errno == ERANGE || n < 0 || n > kMaxFrames)
        return "--frames needs a whole number of frames from 0 to " + std::to_string(kMaxFrames) + ", not \"" +
               ll::log::printable(value, 40) + "\"";
      out.frames = n;
    } else {
      return "unknown option \"" + ll::log::printable(opt, 40) + "\"";
    }
  }
  return std::nullopt;
}

fs::path exeDir() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  fs::path p = base;
  SDL_free(base);
  return p;
}

// The first of the candidates that holds the marker path.
fs::path firstWith(const std::vector<fs::path>& candidates, const fs::path& marker) {
  std::error_code ec;
  for (const fs::path& c : candidates)
    if (!c.empty() && fs::exists(c / marker, ec)) return c;
  return {};
}

fs::path settingsFile(const Options& o) {
  if (!o.settings.empty()) return o.settings;
  char* pref = SDL_GetPrefPath("LittleLoco", "little-loco");
  if (!pref) return {};
  fs::path p = fs::path(pref) / "settings.txt";
  SDL_free(pref);
  return p;
}

// Window size that fits the desktop's usable area, keeping the start shape.
void startSize(int& w, int& h) {
  w = kStartWidth;
  h = kStartHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const float fit = std::min({1.0f, usable.w * 0.95f / w, usable.h * 0.9f / h});
  w = static_cast<int>(w * fit);
  h = static_cast<int>(h * fit);
}

// Owns the SDL window and renderer, released in the right order on every way out.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

// The sounds and the sound device, made ready on two of SDL's own threads (so SDL frees what it
// keeps per thread when they end) while the caller opens the window and runs the first frames:
// one makes the planned clips of the sound bank, the first scene's first; the other opens the
// device (slow where the system probes for a card). Joined on every way out.
struct SoundStart {
  const ll::SceneLoadOptions* scenes = nullptr;
  std::shared_ptr<const ll::SceneFilesAhead> firstSceneFiles;  // let go once read
  std::vector<std::string> errors;  // read once `made`
  std::unique_ptr<ll::SdlMixerDevice> device;
  SDL_Thread* maker = nullptr;
  SDL_Thread* opener = nullptr;
  std::atomic<bool> made{false};    // every planned clip is made, or errors says why not
  std::atomic<bool> opened{false};  // the device is ready to hand over

  // The bank's clips must be planned already (SoundBank::planFolder).
  void startMaking() {
    maker = SDL_CreateThread([](void* self) { return static_cast<SoundStart*>(self)->make(); }, "ll-sound", this);
    if (!maker) make();  // no thread to be had: here, then
  }
  // Once SDL is started (the device starts SDL's audio).
  void startOpening() {
    opener = SDL_CreateThread([](void* self) { return static_cast<SoundStart*>(self)->open(); }, "ll-audio", this);
    if (!opener) open();
  }
  // Waits for the sounds (the errors are then settled).
  void joinMaker() {
    if (maker) SDL_WaitThread(maker, nullptr);
    maker = nullptr;
  }
  void joinOpener() {
    if (opener) SDL_WaitThread(opener, nullptr);
    opener = nullptr;
  }
  ~SoundStart() {
    joinMaker();
    joinOpener();
  }

  int make() {
    const std::set<std::string, std::less<>> first =
        ll::soundsNamedIn(kFirstScene, *scenes, std::exchange(firstSceneFiles, nullptr).get());
    // The rest are checked now and made when first asked for (a scene plays them).
    errors = ll::soundBank().makePlanned({first.begin(), first.end()}, ll::SoundBank::Rest::WhenAsked);
    made = true;
    return 0;
  }
  int open() {
    device = std::make_unique<ll::SdlMixerDevice>();
    opened = true;
    return 0;
  }
};

// Says which sounds could not be made; the game then ends with status 1.
int soundsFailed(const std::vector<std::string>& errors);

// The start-up work that needs no display, on a thread of its own from the program's start on,
// while the caller starts SDL and has it make the window and the renderer: the catalogue of the
// assets, the first scene's files read and parsed, the decoding of the pictures it shows at its
// start (on worker threads), and the sound bank's plan, whose clips a sound thread then makes.
// Read only after join(); joined on every way out.
struct EarlyStart {
  fs::path assetDir, scenesDir;
  std::optional<ll::AssetCatalog> catalog;
  std::optional<ll::SceneLoadOptions> sceneOptions;
  std::optional<ll::PictureDecodeJob> firstDecode;
  std::set<std::string, std::less<>> firstScenePictures;  // every picture the first scene names
  std::shared_ptr<const ll::SceneFilesAhead> firstSceneFiles;  // its files, for its first load
  std::vector<std::string> soundErrors;  // the sound folder cannot be listed
  SoundStart sounds;                     // after what its threads read, so it ends first
  SDL_Thread* thread = nullptr;

  void start() {
    thread = SDL_CreateThread([](void* self) { return static_cast<EarlyStart*>(self)->work(); }, "ll-start", this);
    if (!thread) work();
  }
  void join() {
    if (thread) SDL_WaitThread(thread, nullptr);
    thread = nullptr;
  }
  ~EarlyStart() { join(); }

  int work() {
    catalog.emplace(ll::AssetCatalog::fromFolder(assetDir));
    sceneOptions = ll::SceneLoadOptions{scenesDir, &*catalog};
    // Read and parsed once, here: the picture and sound lists below and the first load use them.
    firstSceneFiles = ll::readSceneFilesAhead(kFirstScene, *sceneOptions);
    startTimes.mark("first scene's files read");
    std::set<std::string, std::less<>> firstPictures =
        ll::picturesShownAtStart(kFirstScene, *sceneOptions, firstSceneFiles.get());
    // The house banner runs over the menu from its first frame on every start after the first.
    if (catalog->hasImage(ll::HouseAds::kBannerPicture)) firstPictures.insert(ll::HouseAds::kBannerPicture);
    firstDecode.emplace(assetDir / "art", std::vector<std::string>(firstPictures.begin(), firstPictures.end()));
    // The first scene's start needs its whole list too; made here, beside the window, not in its first frame.
    firstScenePictures = ll::picturesNamedIn(kFirstScene, *sceneOptions, firstSceneFiles.get());
    soundErrors = ll::soundBank().planFolder((assetDir / "sounds").string());
    if (soundErrors.empty()) {
      sounds.scenes = &*sceneOptions;
      sounds.firstSceneFiles = firstSceneFiles;
      sounds.startMaking();
    }
    startTimes.mark("start-up thread done");
    return 0;
  }
};


int fail(const std::string& problem) {
  std::fprintf(stderr, "little-loco: cannot start: %s\n", problem.c_str());
  return 1;
}

int soundsFailed(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::fprintf(stderr, "little-loco: %s\n", e.c_str());
  return fail("the sounds above could not be made");
}

// Where the assets and scenes are: next to the program first, then the build's own. A folder
// not found is left empty.
struct Folders {
  fs::path assets, scenes;
};
const fs::path kFirstSceneFile = std::string(kFirstScene) + ".json";

Folders findFolders() {
  const fs::path here = exeDir();
  return {firstWith({here / "assets", LL_DEFAULT_ASSET_DIR}, "art"),
          firstWith({here / "scenes", LL_BUILT_SCENES_DIR, LL_SOURCE_SCENES_DIR}, kFirstSceneFile)};
}

// `early` was started with the folders, if both were found.
int run(const Options& opt, const Folders& folders, EarlyStart& early) {
  const fs::path& assetDir = folders.assets;
  if (assetDir.empty()) return fail("no assets folder next to the program or at " LL_DEFAULT_ASSET_DIR);
  if (folders.scenes.empty()) return fail("no scenes folder holding " + kFirstSceneFile.string());
  // The sound device opens beside the window too (slow where the system has no sound device to
  // offer); the first frame waits for it no more than for the sounds.
  early.sounds.startOpening();

  Window win;
  int w = 0, h = 0;
  startSize(w, h);
  win.window = SDL_CreateWindow("Little Loco", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win.window) return fail(std::string("no window: ") + SDL_GetError());
  startTimes.mark("window");
  SDL_SetWindowMinimumSize(win.window, 480, 270);
  win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  if (!win.renderer) return fail(std::string("no renderer: ") + SDL_GetError());
  startTimes.mark("renderer");

  early.join();
  if (!early.soundErrors.empty()) return soundsFailed(early.soundErrors);
  const ll::SceneLoadOptions& sceneOptions = *early.sceneOptions;
  SoundStart& soundStart = early.sounds;
  ll::SdlRendererBuild built = ll::SdlRenderer::create(win.renderer, assetDir, &*early.firstDecode);
  if (!built.renderer) return fail(built.error);
  ll::SdlRenderer& renderer = *built.renderer;
  startTimes.mark("first pictures' textures");

  // What the first frames play starts once its clip is made and the sound device is open.
  ll::DeferredAudioDevice audio;
  ll::setAudioDevice(&audio);

  // Services. The settings file is rewritten on every change, so quitting loses nothing.
  const fs::path settingsPath = settingsFile(opt);
  std::unique_ptr<ll::SettingsStore> settings;
  if (settingsPath.empty()) {
    ll::log::warning(std::string("no folder for stored settings (") + SDL_GetError() +
                     "); settings last until the game closes");
    settings = std::make_unique<ll::MemorySettings>();
  } else {
    settings = std::make_unique<ll::FileSettings>(settingsPath);
  }
  ll::SdlAppControl app;
  ll::SystemReachability reachability;
  reachability.forceOffline(opt.offline);
  ll::HouseAds ads(*settings);
  ads.attach(renderer);
  ll::services() = ll::Services{settings.get(), &ads, &app, &reachability};

  // The grown-ups' words: the tables beside the art, in the language the locale asks for.
  ll::game::setDeviceLanguages(ll::game::environmentLanguages());
  ll::game::loadTextTables(assetDir);
  ll::resetRunState();
  ll::installPhysics();
  // Each scene keeps the pictures it names; those of other scenes are let go once no longer drawn.
  ll::engine().setSceneProvider([&sceneOptions, &renderer, first = std::optional(std::move(early.firstScenePictures)),
                                 files = std::weak_ptr(early.firstSceneFiles)](std::string_view name) mutable {
    // The first scene's list and parsed files were made on the start-up thread; every later
    // start reads its own.
    const auto named = first && name == kFirstScene ? std::move(*first) : ll::picturesNamedIn(name, sceneOptions);
    first.reset();
    renderer.preparePictures(named, ll::game::picturesDecodedAhead(name, named));
    return ll::loadSceneFile(name, sceneOptions, std::exchange(files, {}).lock().get());
  });
  ll::engine().loadScene(kFirstScene);

  ll::DesktopInput input(ll::engine().input());
  const double tickSeconds = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  // Frames follow the display: vsync where the renderer has it, else a cap at its refresh rate.
  SDL_RendererInfo info{};
  const bool vsync = SDL_GetRendererInfo(win.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  SDL_DisplayMode mode{};
  const int refresh = SDL_GetWindowDisplayMode(win.window, &mode) == 0 ? mode.refresh_rate : 0;
  ll::FramePacer pacer(vsync ? 0.0 : ll::FramePacer::periodFor(refresh));
  int status = 0;
  long long lastPresent = 0;
  bool soundsChecked = false;
  // A sound that could not be made ends the game as soon as that is known.
  auto checkSounds = [&] {
    if (soundsChecked || !soundStart.made) return true;
    soundsChecked = true;
    if (soundStart.errors.empty()) return true;
    status = soundsFailed(soundStart.errors);
    return false;
  };
  for (long frame = 0; opt.frames < 0 || frame < opt.frames; ++frame) {
    ll::WindowPixels size;
    SDL_GetWindowSize(win.window, &size.windowW, &size.windowH);
    SDL_GetRendererOutputSize(win.renderer, &size.outputW, &size.outputH);
    input.beginBatch();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      switch (input.handle(e, size)) {
        case ll::HostAction::Quit:
          open = false;
          break;
        case ll::HostAction::ToggleFullscreen: {
          const bool full = SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          break;
        }
        case ll::HostAction::None:
          break;
      }
    }
    if (!open || app.quitRequested()) break;

    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(win.renderer, &ow, &oh);
    ll::engine().setScreenSize(static_cast<float>(ow), static_cast<float>(oh));
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last) * tickSeconds;
    last = now;
    ll::engine().frame(frame == 0 ? 0.0 : dt);
    if (frame == 0) startTimes.mark("first scene built");
    if (frame == 0 && ll::engine().sceneName() != kFirstScene) {
      status = fail(std::string("the scene ") + kFirstScene + " did not load (see above)");
      break;
    }
    renderer.drawFrame();
    if (frame == 0) startTimes.mark("first frame drawn");
    SDL_RenderPresent(win.renderer);
    if (opt.timing) lastPresent = wallMicros();
    if (opt.timing && frame == 0) {
      std::printf("first present: %lld us\n", lastPresent);
      startTimes.print();
    }
    // A capped run ends as soon as its last frame is shown; the work between frames is for the next.
    if (app.quitRequested() || frame + 1 == opt.frames) break;
    if (frame == 0) early.firstSceneFiles.reset();  // after the first load, not in its frame
    if (!checkSounds()) break;
    if (!audio.attached() && soundStart.opened) {
      soundStart.joinOpener();
      audio.attach(*soundStart.device);
    }
    audio.update();
    const double wait = pacer.wait(static_cast<double>(SDL_GetPerformanceCounter()) * tickSeconds);
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }

  // A run that ends before the sounds are all made still says whether they could be.
  if (status == 0 && !soundsChecked) {
    soundStart.joinMaker();
    checkSounds();
  }
  if (opt.timing && lastPresent != 0) std::printf("last present: %lld us\n", lastPresent);
  if (!kFullTeardown) {
    // A player's quit is instant: the settings are on disk already (written on every change),
    // so the process ends here instead of taking the scene, the sound device (whose closing
    // waits for its thread), the renderer and the window apart one by one; the window goes
    // with the process's connection to the display.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  // Scripts go before the services and devices they use.
  ll::engine().reset();
  ll::engine().setSceneProvider(nullptr);
  ll::audioDevice().stopAll();
  ll::setAudioDevice(nullptr);
  ll::services() = ll::Services{};
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  startTimes.mark("main");
  Options opt;
  bool help = false;
  if (auto problem = parse(argc, argv, opt, help)) return usage(*problem);
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  ll::log::setEcho(opt.log);
  // Big blocks (decoded pictures, sounds) go straight back to the system when freed, and the
  // picture decoders share a few heaps instead of keeping one each: the menu holds about 4 MB
  // less.
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  mallopt(M_ARENA_MAX, 2);
#endif
  ll::setUpEngine();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
  // Only what the first frame needs: the sound thread starts audio, and nothing uses SDL timers.
  // Events first, while this is the only thread: SDL then connects to D-Bus, which with no
  // session bus starts one in a child process, and a child forked beside other threads may
  // hang on a lock one of them held (it does under the sanitizers).
  const bool sdlStarted = SDL_Init(SDL_INIT_EVENTS) == 0;
  // Start-up work that needs no display starts before SDL's video does, and runs while SDL
  // connects to the display and makes the window and renderer: the first scene's files are
  // read, its pictures decoded on worker threads, and on another thread the sounds are made.
  // The first frame waits for no sound: each clip can be asked for at once and plays once made.
  const Folders folders = findFolders();
  std::optional<EarlyStart> early;
  early.emplace(folders.assets, folders.scenes);
  if (sdlStarted && !folders.assets.empty() && !folders.scenes.empty()) early->start();
  if (!sdlStarted || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "little-loco: no display was found (%s)\n%s", SDL_GetError(), kNoDisplay);
    return 2;
  }
  startTimes.mark("SDL started");
#ifdef LL_HAVE_X11
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") ll::endOnDisplayLoss();
#endif
  // With no display SDL falls back to a driver that shows nothing; the game would run unseen
  // and unpaced until killed. Only a run capped with --frames goes on there.
  if (opt.frames < 0 && !showsAnything(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr, "little-loco: no display was found (SDL's video driver is \"%s\")\n%s",
                 SDL_GetCurrentVideoDriver(), kNoDisplay);
    early.reset();
    SDL_Quit();
    return 2;
  }
  const int status = run(opt, folders, *early);
  early.reset();  // its threads end before SDL does
  SDL_Quit();
  return status;
}
