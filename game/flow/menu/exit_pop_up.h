#pragma once
// The exit confirmation: the held back key opens it over a dimming layer and hides the
// scene's buttons; Yes quits, No closes it again. Each answer clicks.

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/asset_names.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class ExitPopUp final : public Script<ExitPopUp> {
 public:
  static constexpr std::string_view kName = "ExitPopUp";

  ObjectRef ExitPopBg;
  ObjectRef blackTexture;
  ObjectRef start_Privacy;
  std::vector<ObjectRef> arrayOfButtonsToHide;
  Ref<AudioSource> buttonAudioSource;
  SoundName buttonClickSound;

  void start() override;
  void update() override;
  void YesButton();
  void NoButton();
  // The menu's exit button asks the same question as the back key.
  void ShowExitPopUp();

 private:
  void open();
  void click();
};

}  // namespace ll::game
