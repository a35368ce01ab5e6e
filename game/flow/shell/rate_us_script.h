#pragma once
// The rate prompt: offered when its hosting scene starts, under a run-long counter. The screen
// dims over half a second, then the pop-up shows and game time stops until it is answered. The
// rate button asks the parental gate first and only then opens the store page, for good; the
// later button puts the prompt off for a number of scene starts.

#include <string>

#include "platform/loop/run_state.h"
#include "platform/render/ui.h"
#include "platform/scene/script_registry.h"
#include "platform/tween/tween.h"

namespace ll::game {

class ParentalGate;

class RateUsScript final : public Script<RateUsScript> {
 public:
  static constexpr std::string_view kName = "RateUsScript";
  static constexpr const char* kStoreAddress = "market://details?id=";

  // Run-long.
  // the rate prompt of the current scene
  static inline RunValue<Ref<RateUsScript>> instance{nullptr, {}};
  // starts of the hosting scene still to skip before the prompt is offered again
  static inline RunValue<int> iterationCounter{"RateUsScript.iterationCounter", 0};

  Ref<Image> blackTexture;
  ObjectRef rateUsPopUp;
  bool isCounterBased = false;
  std::string rateUsLink;
  int afterHowMuchIteration = 4;
  // The grown-up check the rate button goes through.
  Ref<ParentalGate> parentalGate;

  void awake() override;
  void start() override;
  // Leaving the scene (or switching the prompt off) while it is up gives game time back.
  void onDisable() override;

  void ShowRateUsPopUp();
  void rateUsButton();
  void WillRateUsLaterButton();

  // From the start of the dimming until the prompt is closed.
  bool up() const { return up_; }

 private:
  void rateAfterGate();
  void HideRateUs();

  bool up_ = false;
  TweenId dimming_ = 0;
};

}  // namespace ll::game
