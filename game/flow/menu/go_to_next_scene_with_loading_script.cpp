/*
 * Leaves the scene in two stages when its button is pressed. GoToNextScene plays the burst and
 * starts the routine fadeThenLoad, which turns the shared fader, waits for it and then hands
 * sceneNumber to the loading screen.
 */
#include "game/flow/menu/go_to_next_scene_with_loading_script.h"

#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/screen_fader.h"
#include "platform/render/effect.h"
#include "platform/render/ui.h"
#include "platform/services/services.h"

namespace ll::game {

void GoToNextSceneWithLoadingScript::start() {
  if (Button* b = object().get<Button>()) {
    // The listener holds a Ref and checks it at each press, so it never calls through a null
    // script.
    Ref<GoToNextSceneWithLoadingScript> self(this);
    b->addListener([self] {
      if (auto* s = self.get()) s->GoToNextScene();
    });
  }
}

void GoToNextSceneWithLoadingScript::GoToNextScene() {
  // The burst's object may carry a sound too: it plays as an effect object.
  if (ParticleEmitter* e = hit.get()) playEffect(e->object());
  startRoutine(fadeThenLoad());
}

Routine GoToNextSceneWithLoadingScript::fadeThenLoad() {
  ScreenFader* fader = ScreenFader::instance.get();
  // Without a fader the change of scene still waits, for 0.8 seconds.
  const float wait = fader ? fader->FadingSpeed : 0.8f;
  if (fader) fader->FadingDirection = 1;
  co_await waitRealSeconds(wait);
  // Set before LoadScene, because the loading screen reads the flag at its advert checkpoint.
  LoadingScene::showVideoAd = true;
  LoadingScene::LoadScene(sceneNumber);
  if (services().ads) services().ads->hideBanner();
}

namespace {
const bool registered = [] {
  registerScript<GoToNextSceneWithLoadingScript>()
      .field("sceneNumber", &GoToNextSceneWithLoadingScript::sceneNumber)
      .field("hit", &GoToNextSceneWithLoadingScript::hit)
      .action("GoToNextScene", &GoToNextSceneWithLoadingScript::GoToNextScene);
  return true;
}();
}  // namespace

}  // namespace ll::game
