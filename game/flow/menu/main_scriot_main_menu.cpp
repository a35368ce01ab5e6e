/*
 * Starts the menu's animations and decides from the stored PRIVACY key whether the privacy notice
 * opens or adverts begin. While the key is absent, start opens the notice and PrivacyOk starts the
 * adverts; once it is stored, start does so itself. Both test and clear Ads_Intialize, so
 * whichever comes first in a run initialises them. The banner flag carries over to the loading
 * screen, which shows the banner again while it is set.
 */
#include "game/flow/menu/main_scriot_main_menu.h"

#include "game/flow/shell/show_ads_script.h"
#include "game/state/game_manager.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/loop/world.h"
#include "platform/scene/camera.h"
#include "platform/services/services.h"
#include "platform/tween/tween.h"

namespace ll::game {

void mainScriotMainMenu::start() {
  if (ShowAdsScript* pacing = ShowAdsScript::onMainCamera()) pacing->showAdsOnScene();
  if (GameObject* t = tittle.get())
    world::tweens().scaleTo(*t, {.x = 1.2f, .y = 1.2f, .ease = Ease::Linear, .loop = LoopMode::PingPong});
  if (GameObject* tr = Train.get())
    world::tweens().moveTo(*tr, {.x = -16.32f, .y = -0.95f, .time = 8.0f, .ease = Ease::Linear, .loop = LoopMode::Loop});
  setMainCameraAspect(kViewAspect);

  Services& sv = services();
  if (!sv.settings) return;
  // Comes before the reachability test, so the notice opens offline too.
  if (!sv.settings->hasKey(PRIVACY)) setActive(start_Privacy, true);
  // Returning here leaves Ads_Intialize as it was, so if it is still set, a later visit to the
  // menu in the same run can initialise the adverts.
  if (!sv.reachability || !sv.reachability->reachable()) return;
  if (sv.settings->hasKey(PRIVACY)) {
    if (Ads_Intialize) {
      if (sv.ads) sv.ads->initialise();
      Ads_Intialize = false;
      sv.settings->setInt(PRIVACY, 1);
      log::line("initialize");
    }
    // Set on each such visit, not just the first, because the loading screen clears the flag when
    // its bar is full.
    banner = true;
    if (sv.ads) sv.ads->showBanner();
  } else {
    log::line("Not initialize");
  }
}

void mainScriotMainMenu::update() {
  if (!isActive(privacyPolicy) && !isActive(start_Privacy) && world::input().keyReleased(Key::Back))
    setActive(exit_Panel, true);
}

void mainScriotMainMenu::OnClickPP() {
  // opened stands for the page being shown: one call swaps the three menu buttons for the page,
  // the next swaps them back.
  if (!opened) {
    setActive(privacyPolicy, true);
    setActive(ppButton, false);
    setActive(playButton, false);
    setActive(exit, false);
    opened = true;
  } else {
    setActive(privacyPolicy, false);
    setActive(ppButton, true);
    setActive(playButton, true);
    setActive(exit, true);
    opened = false;
  }
}

void mainScriotMainMenu::PrivacyOk() {
  Services& sv = services();
  // Does not ask for reachability, unlike start. Clearing the flag keeps the next start from
  // initialising again.
  if (Ads_Intialize) {
    if (sv.settings) {
      sv.settings->setInt(PRIVACY, 1);
      sv.settings->setInt(keys::kConsentSet, 1);
    }
    if (sv.ads) sv.ads->initialise();
    log::line("initialize");
    Ads_Intialize = false;
    banner = true;
    if (sv.ads) sv.ads->showBanner();
  }
  setActive(start_Privacy, false);
}

namespace {
const bool registered = [] {
  using M = mainScriotMainMenu;
  registerScript<M>()
      .field("tittle", &M::tittle)
      .field("Train", &M::Train)
      .field("privacyPolicy", &M::privacyPolicy)
      .field("ppButton", &M::ppButton)
      .field("playButton", &M::playButton)
      .field("exit", &M::exit)
      .field("exit_Panel", &M::exit_Panel)
      .field("start_Privacy", &M::start_Privacy)
      .action("OnClickPP", &M::OnClickPP)
      .action("PrivacyOk", &M::PrivacyOk);
  return true;
}();
}  // namespace

}  // namespace ll::game
