#pragma once
// What the scene benchmarks share: an engine with in-memory services and an offscreen screen at
// 1920 x 1280, a shipped scene opened from scenes/, fixed 1/60 s frames, and a child's drag and tap.

#include <memory>
#include <string>

#include "game/state/game_manager.h"
#include "game/state/language.h"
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

namespace llbench {

inline constexpr int kWidth = 1920, kHeight = 1280;
inline constexpr double kFrame = 1.0 / 60.0;
inline const std::string kAssets = std::string(LL_BUILD_DIR) + "/assets";
inline const std::string kScenes = std::string(LL_SOURCE_DIR) + "/scenes";

struct World {
  ll::MemorySettings settings;
  ll::RecordingAdService ads{settings};
  ll::RecordingAppControl app;
  ll::FixedReachability net{true};
  ll::AssetCatalog catalog = ll::AssetCatalog::fromFolder(kAssets);
  std::unique_ptr<ll::OffscreenRenderer> screen;
  std::string error;  // set when the sounds or the screen could not be made
};

// Made once per program: sounds loaded, the offscreen screen opened.
inline World& world() {
  static World w = [] {
    World out;
    if (ll::soundBank().loadFolder(kAssets + "/sounds").size()) out.error = "sounds did not load";
    out.screen = std::make_unique<ll::OffscreenRenderer>(kWidth, kHeight, kAssets);
    if (!out.screen->ok()) out.error = out.screen->error();
    return out;
  }();
  return w;
}

inline void frames(int n) {
  for (int i = 0; i < n; ++i) ll::engine().frame(kFrame);
}

// A fresh run with the privacy notice accepted and `train` chosen, the scene opened and two
// frames run so its scripts have started; false when it did not open.
inline bool openScene(World& w, const char* scene, int train = 0) {
  ll::engine().reset();
  ll::resetRunState();
  ll::game::GameManager::carColorrr = train;
  w.settings.setInt("PRIVACY", 1);
  ll::services() = ll::Services{&w.settings, &w.ads, &w.app, &w.net};
  ll::engine().setScreenSize(kWidth, kHeight);
  static const bool textsRead = (ll::game::loadTextTables(kAssets), true);  // once: the tables do not change
  (void)textsRead;
  ll::engine().setSceneProvider(ll::fileSceneProvider({kScenes, &w.catalog}));
  ll::engine().loadScene(scene);
  frames(2);
  return ll::engine().sceneName() == scene;
}

// Drags a part from its place to its goal, as a child does, and waits for it to settle.
inline void place(const char* part, const char* goal) {
  ll::Input& in = ll::engine().input();
  in.feedPointer(true, ll::engine().screenPointOf(*ll::engine().find(part)));
  frames(1);
  in.feedPointerPosition(ll::engine().screenPointOf(*ll::engine().find(goal)));
  frames(2);
  in.feedPointer(false, in.pointerPosition());
  frames(61);
}

}  // namespace llbench
