/*
 * Replaces the music object kept by an earlier start with this scene's own and keeps that one
 * across scenes.
 */
#include "game/flow/menu/sound_script.h"

#include "game/flow/shell/show_ads_script.h"
#include "platform/loop/run_state.h"
#include "platform/loop/world.h"
#include "platform/scene/camera.h"

namespace ll::game {

void soundScript::start() {
  setMainCameraAspect(kViewAspect);
  // Without the comparison, an object already kept would be destroyed and then kept again.
  if (GameObject* old = bgMusic.get(); old && old != bgMusicInstance.get()) world::destroy(*old);
  bgMusic = bgMusicInstance;
  if (GameObject* mine = bgMusic.get()) world::keepAcrossScenes(*mine);
}

namespace {
const bool registered = [] {
  registerScript<soundScript>().field("bgMusicInstance", &soundScript::bgMusicInstance);
  registerRunStateReset([] { soundScript::bgMusic.reset(); });
  return true;
}();
}  // namespace

}  // namespace ll::game
