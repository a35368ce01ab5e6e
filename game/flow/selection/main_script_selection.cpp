#include "game/flow/selection/main_script_selection.h"

#include "game/flow/loading/loading_scene.h"
#include "game/state/game_manager.h"
#include "game/flow/selection/selection_script.h"
#include "game/flow/shell/show_ads_script.h"
#include "platform/scene/camera.h"
#include "platform/services/services.h"

namespace ll::game {

namespace {
constexpr int kEngineScene = 3;
}  // namespace

void mainScriptSelection::start() { setMainCameraAspect(kViewAspect); }

void mainScriptSelection::chooseTrain(int n) {
  // A swipe that ends on the train in the rim steps the strip; it does not choose.
  if (const SelectionScript* strip = object().get<SelectionScript>(); strip && strip->swipeEnding()) return;
  GameManager::carColorrr = n;
  LoadingScene::LoadScene(kEngineScene);
  // The banner flag stays set: the loading screen shows the banner again and hides it at its end.
  if (services().ads) services().ads->hideBanner();
}

namespace {
const bool registered = [] {
  using M = mainScriptSelection;
  registerScript<M>()
      .action("train1", &M::train1)
      .action("train2", &M::train2)
      .action("train3", &M::train3)
      .action("train4", &M::train4);
  return true;
}();
}  // namespace

}  // namespace ll::game
