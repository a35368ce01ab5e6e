/*
 * Runs the loading screen between two scenes. LoadScene stores the target number in a run-long
 * value, so it outlives the change to the loading screen; there start empties the bar and update
 * fills it by frame time. The bar therefore measures time, not the progress of any load: the
 * target is requested only once the bar is full, together with the fade and the hiding of the
 * banner.
 */
#include "game/flow/loading/loading_scene.h"

#include <cmath>
#include <cstdio>

#include "game/flow/menu/main_scriot_main_menu.h"
#include "game/flow/shell/screen_fader.h"
#include "game/state/game_manager.h"
#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/scene/text_table.h"
#include "platform/services/services.h"

namespace ll::game {

std::optional<std::string> sceneNameForNumber(int n) {
  static const char* const kNames[] = {"MainMenu",         "LoadingScene",      "SelectionScene",
                                       "EngineAssembling", "carBoxMakingScene", "TrainTrack",
                                       "DecorationScene",  "MiniFinalScene"};
  // This bound matches the eight entries of kNames, so the two must change together.
  if (n < 0 || n > 7) return std::nullopt;
  return std::string(kNames[n]);
}

void loadingPercentText(float fillAmount, std::string& out) {
  // Whole percent, halves away from zero, as the fixed-point format with no decimals does;
  // written in place, so the text shown each frame allocates nothing once it has been shown.
  char percent[24];
  // lround returns a long, hence %ld. A fill of 0.125 is 12.5 percent and shows as 13.
  std::snprintf(percent, sizeof percent, "%ld", std::lround(fillAmount * 100.0f));
  texts().formatInto(out, "loading.percent", "percent", percent);
}

std::string loadingPercentText(float fillAmount) {
  std::string out;
  loadingPercentText(fillAmount, out);
  return out;
}

void LoadingScene::LoadScene(int sceneNumber) {
  SceneNumber = sceneNumber;
  world::loadScene(kSceneName);
}

void LoadingScene::start() {
  if (Image* bar = LoadingBar.get()) bar->setFillAmount(0);
  barFilled = false;
  // Fill per second, so 1 / 0.2 = 5 seconds for the whole bar. A value set through the registered
  // field is replaced here.
  LoadingTime = 0.2f;
  GameObject* num = numText.get();
  GameObject* ads = adsText.get();
  // The flag picks which of the two texts this visit shows and is used up by it; the next visit
  // shows numText unless showAds is set again.
  if (GameManager::showAds) {
    if (num) num->setActive(false);
    if (ads) ads->setActive(true);
    GameManager::showAds = false;
  } else {
    if (num) num->setActive(true);
    if (ads) ads->setActive(false);
  }
  interstitialLoaded = false;
  if (mainScriotMainMenu::banner && services().ads) services().ads->showBanner();
}

void LoadingScene::update() {
  Image* bar = LoadingBar.get();
  if (!bar) return;
  const float f = bar->fillAmount();
  if (f < 1.0f) {
    bar->setFillAmount(f + LoadingTime * world::time().deltaTime());
    // Until a branch of the checkpoint sets interstitialLoaded, it is called again in each frame
    // from 20 % to the full bar.
    if (bar->fillAmount() * 100.0f >= 20.0f && !interstitialLoaded) advertCheckpoint();
  } else if (!barFilled) {
    // f was read before the bar moved, so this branch comes a frame after the bar filled.
    // barFilled keeps later frames from requesting the target again.
    barFilled = true;
    if (ScreenFader* fader = ScreenFader::instance.get()) fader->FadingDirection = 1;
    goToTargetScene();
    if (mainScriotMainMenu::banner) {
      mainScriotMainMenu::banner = false;
      if (services().ads) services().ads->hideBanner();
    }
  }
  if (Text* t = percentageText.get()) loadingPercentText(bar->fillAmount(), t->text);
}

// Targets 2, 4 and 6 take the first branch and leave showVideoAd as it is, so a set flag waits for
// a later load with another target, which uses it up.
void LoadingScene::advertCheckpoint() {
  if (SceneNumber == 2 || SceneNumber == 4 || SceneNumber == 6) {
    log::line(".....................Google Interstitial Showed.....................");
    interstitialLoaded = true;
  } else if (showVideoAd) {
    showVideoAd = false;
    log::line(".....................House Interstitial Showed.....................");
    interstitialLoaded = true;
  }
}

void LoadingScene::goToTargetScene() {
  log::line(".....................Loading The Desired Scene.....................");
  if (auto name = sceneNameForNumber(SceneNumber)) world::loadScene(*name);
}

namespace {
const bool registered = [] {
  registerScript<LoadingScene>()
      .field("LoadingBar", &LoadingScene::LoadingBar)
      .field("LoadingTime", &LoadingScene::LoadingTime)
      .field("percentageText", &LoadingScene::percentageText)
      .field("numText", &LoadingScene::numText)
      .field("adsText", &LoadingScene::adsText);
  return true;
}();
}  // namespace

}  // namespace ll::game
