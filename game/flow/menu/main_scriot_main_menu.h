#pragma once
// The main menu's controller: title pulse and crossing train, the first-run privacy notice,
// advertising set up once per run after the notice is accepted, the banner, the privacy
// page toggle and the exit panel on the back key.

#include "platform/loop/run_state.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class mainScriotMainMenu final : public Script<mainScriotMainMenu> {
 public:
  static constexpr std::string_view kName = "mainScriotMainMenu";
  static constexpr const char* PRIVACY = "PRIVACY";

  // Run-long.
  // advertising not yet initialised in this run
  static inline RunValue<bool> Ads_Intialize{"mainScriotMainMenu.Ads_Intialize", true};
  // a banner is meant to be showing
  static inline RunValue<bool> banner{"mainScriotMainMenu.banner", false};

  ObjectRef tittle;
  ObjectRef Train;
  ObjectRef privacyPolicy;
  ObjectRef ppButton;
  ObjectRef playButton;
  ObjectRef exit;
  ObjectRef exit_Panel;
  ObjectRef start_Privacy;
  bool opened = false;

  void start() override;
  void update() override;
  void OnClickPP();
  void PrivacyOk();
};

}  // namespace ll::game
