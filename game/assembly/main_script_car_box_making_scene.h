#pragma once
// The car body scene's controller: every visit starts the car body and welding counters from
// 0, fixes the camera's shape, lets the advert pacing count the scene, shows the chosen train's
// body and, from the next button, goes on to the track scene.

#include "platform/scene/script_registry.h"

namespace ll::game {

class mainScriptCarBoxMakingScene final : public Script<mainScriptCarBoxMakingScene> {
 public:
  static constexpr std::string_view kName = "mainScriptCarBoxMakingScene";
  static constexpr int kNextScene = 5;  // "TrainTrack"

  ObjectRef Train;  // the four train bodies, in train order

  void awake() override;
  void start() override;
  void nextButton();
};

}  // namespace ll::game
