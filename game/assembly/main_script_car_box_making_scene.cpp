/*
 * Prepares a visit in two stages: awake() clears progress held by other scripts, then start() sets
 * up what is seen.
 */
#include "game/assembly/main_script_car_box_making_scene.h"

#include "game/assembly/car_maker_script.h"
#include "game/assembly/car_maker_tank_script.h"
#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/show_ads_script.h"
#include "game/state/chosen_train.h"
#include "game/welding/welding_foe_tank_car.h"
#include "game/welding/welding_script.h"
#include "platform/scene/camera.h"

namespace ll::game {

// These counters are static members and outlive the scene, so an unfinished visit would otherwise
// carry its progress into this one.
void mainScriptCarBoxMakingScene::awake() {
  // A child who left half-way last time builds and welds the whole body again.
  CarMakerScript::count = 0;
  carMakerTankScript::count = 0;
  WeldingScript::counter = 0;
  weldingFoeTankCar::counter = 0;
}

void mainScriptCarBoxMakingScene::start() {
  setMainCameraAspect(kViewAspect);
  if (ShowAdsScript* pacing = ShowAdsScript::onMainCamera()) pacing->showAdsOnScene();
  // The index counts from 0, so 2 shows the third body. The other bodies are not switched off here
  // and must arrive inactive from the scene.
  if (GameObject* holder = Train.get())
    if (GameObject* body = holder->child(static_cast<std::size_t>(chosenTrainIndex()))) body->setActive(true);
}

void mainScriptCarBoxMakingScene::nextButton() { LoadingScene::LoadScene(kNextScene); }

namespace {
const bool registered = [] {
  using M = mainScriptCarBoxMakingScene;
  registerScript<M>().field("Train", &M::Train).action("nextButton", &M::nextButton);
  return true;
}();
}  // namespace

}  // namespace ll::game
