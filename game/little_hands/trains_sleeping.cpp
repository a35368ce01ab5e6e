#include "game/little_hands/trains_sleeping.h"

#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/parental_gate.h"
#include "game/little_hands/play_time.h"
#include "platform/log/log.h"
#include "game/flow/shell/show_ads_script.h"
#include "platform/scene/camera.h"
#include "platform/services/services.h"

namespace ll::game {

void TrainsSleeping::start() {
  PlayTime::ensureClock();
  setMainCameraAspect(kViewAspect);
  // Nothing to sell to a child who is going to bed: the banner flag stays for later scenes.
  if (services().ads) services().ads->hideBanner();
}

void TrainsSleeping::WakeUp() {
  ParentalGate* g = gate.get();
  if (!g) {
    log::warning("TrainsSleeping: no parental gate; the trains sleep on");
    return;
  }
  g->ask([] {
    PlayTime::restart();
    LoadingScene::LoadScene(LoadingScene::SceneNumber);
  });
}

namespace {
const bool registered = [] {
  registerScript<TrainsSleeping>().field("gate", &TrainsSleeping::gate).action("WakeUp", &TrainsSleeping::WakeUp);
  return true;
}();
}  // namespace

}  // namespace ll::game
