#include "game/assembly/main_scrip_engine_assembling.h"

#include "game/assembly/machine_script.h"
#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/show_ads_script.h"
#include "platform/scene/camera.h"

namespace ll::game {

void mainScripEngineAssembling::start() {
  setMainCameraAspect(kViewAspect);
  if (ShowAdsScript* pacing = ShowAdsScript::onMainCamera()) pacing->showAdsOnScene();
  // A child who left half-way through the presses starts again from the first one, and the
  // pistons swing at this visit's third press.
  machineScript::count = 0;
}

void mainScripEngineAssembling::nextScene() { LoadingScene::LoadScene(kNextSceneNumber); }

namespace {
const bool registered = [] {
  registerScript<mainScripEngineAssembling>().action("nextScene", &mainScripEngineAssembling::nextScene);
  return true;
}();
}  // namespace

}  // namespace ll::game
