/*
 * Counts calls in GameManager's counter, so the pacing carries over from scene to scene, and finds
 * the script on the main camera's object.
 */
#include "game/flow/shell/show_ads_script.h"

#include "game/state/game_manager.h"
#include "platform/loop/world.h"
#include "platform/scene/camera.h"
#include "platform/services/services.h"

namespace ll::game {

// With a maximum of 3, the third call sets showAds by whether the network is reachable, and the
// fourth requests the interstitial and restarts at 0.
void ShowAdsScript::showAdsOnScene() {
  int& s = GameManager::sceneCounter;
  const int m = GameManager::maxSceneCounter;
  if (s == m) {
    s = 0;
    if (services().ads) services().ads->requestInterstitial();
    return;
  }
  if (s == m - 1) GameManager::showAds = services().reachability && services().reachability->reachable();
  s += 1;
}

ShowAdsScript* ShowAdsScript::onMainCamera() {
  Camera* cam = world::mainCamera();
  return cam ? cam->object().get<ShowAdsScript>() : nullptr;
}

void setMainCameraAspect(float aspect) {
  if (Camera* cam = world::mainCamera()) cam->aspect = aspect;
}

namespace {
const bool registered = [] {
  registerScript<ShowAdsScript>().action("showAdsOnScene", &ShowAdsScript::showAdsOnScene);
  return true;
}();
}  // namespace

}  // namespace ll::game
