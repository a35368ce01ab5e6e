/*
 * Offers the rate prompt and holds the game still while it is up. A start with the counter at zero
 * tries the prompt; other counted starts only lower the counter. The screen dims first, and the
 * end of that tween shows the pop-up and stops game time. Both answers set game time running again
 * before they share one closing step, while onDisable covers a prompt that ends without an answer.
 */
#include "game/flow/shell/rate_us_script.h"

#include "game/flow/shell/parental_gate.h"
#include "game/state/game_manager.h"
#include "platform/log/log.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/services/services.h"
#include "platform/tween/tween.h"

namespace ll::game {

namespace {
constexpr float kDimSeconds = 0.5f;
constexpr Color kDimmed{1, 1, 1, 0.5f};
constexpr Color kClear{1, 1, 1, 0};
}  // namespace

void RateUsScript::awake() { instance = Ref<RateUsScript>(this); }

void RateUsScript::start() {
  if (!isCounterBased) return;
  // An attempt that is turned down, for instance offline, leaves the counter at zero, so the next
  // start tries again.
  if (iterationCounter == 0) ShowRateUsPopUp();
  else --iterationCounter;
}

void RateUsScript::ShowRateUsPopUp() {
  Services& sv = services();
  if (!sv.settings || sv.settings->getInt(keys::kIsWeRated) != 0) return;
  if (!sv.reachability || !sv.reachability->reachable()) return;
  Image* dim = blackTexture.get();
  if (dim) dim->touchTarget = true;
  GameManager::rateUsActive = true;
  up_ = true;
  Ref<RateUsScript> self(this);
  // Runs when the dimming ends, or at once without a dim picture; the script may be gone by then,
  // hence the Ref.
  auto shown = [self] {
    RateUsScript* s = self.get();
    if (!s) return;
    s->dimming_ = 0;
    setActive(s->rateUsPopUp, true);
    world::time().setTimeScale(0);
  };
  if (dim) dimming_ = world::tweens().colorTo(*dim, kDimmed, kDimSeconds, Ease::EaseOutQuad, shown);
  else shown();
}

void RateUsScript::rateUsButton() {
  ParentalGate* gate = parentalGate.get();
  if (!gate) {
    // The store page never opens without the grown-up check.
    log::warning("RateUsScript: no parental gate is set; the rate button does nothing");
    return;
  }
  Ref<RateUsScript> self(this);
  // Closing the gate drops this callback, so the prompt stays up and game time stays stopped.
  gate->ask([self] {
    if (RateUsScript* s = self.get()) s->rateAfterGate();
  });
}

void RateUsScript::rateAfterGate() {
  world::time().setTimeScale(1);
  Services& sv = services();
  // Recorded before the address is opened, whether or not the store opens.
  if (sv.settings) sv.settings->setInt(keys::kIsWeRated, 1);
  if (sv.app) sv.app->openUrl(std::string(kStoreAddress) + rateUsLink);
  HideRateUs();
}

void RateUsScript::WillRateUsLaterButton() {
  world::time().setTimeScale(1);
  // With 4, the next four counted starts lower it to 0 and the fifth offers the prompt again.
  iterationCounter = afterHowMuchIteration;
  HideRateUs();
}

void RateUsScript::HideRateUs() {
  // Left running, the dimming would still show the pop-up and stop game time after the close.
  if (dimming_) world::tweens().stop(dimming_);
  dimming_ = 0;
  if (Image* dim = blackTexture.get()) {
    dim->touchTarget = false;
    world::tweens().colorTo(*dim, kClear, kDimSeconds, Ease::EaseOutQuad);
  }
  setActive(rateUsPopUp, false);
  GameManager::rateUsActive = false;
  up_ = false;
}

void RateUsScript::onDisable() {
  // Only the values that outlive the scene are put back: its objects are on their way out.
  if (!up_) return;
  if (dimming_) world::tweens().stop(dimming_);
  dimming_ = 0;
  world::time().setTimeScale(1);
  GameManager::rateUsActive = false;
  up_ = false;
}

namespace {
const bool registered = [] {
  using R = RateUsScript;
  registerScript<R>()
      .field("blackTexture", &R::blackTexture)
      .field("rateUsPopUp", &R::rateUsPopUp)
      .field("isCounterBased", &R::isCounterBased)
      .field("rateUsLink", &R::rateUsLink)
      .field("afterHowMuchIteration", &R::afterHowMuchIteration)
      .field("parentalGate", &R::parentalGate)
      .action("ShowRateUsPopUp", &R::ShowRateUsPopUp)
      .action("rateUsButton", &R::rateUsButton)
      .action("WillRateUsLaterButton", &R::WillRateUsLaterButton);
  return true;
}();
}  // namespace

}  // namespace ll::game
