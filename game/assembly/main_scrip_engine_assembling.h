#pragma once
// The engine scene's controller: fixes the camera's aspect, lets the advert pacing count the
// scene start, starts the press counter of this visit from 0, and leads on to the car body
// scene from the next button.

#include "platform/scene/script_registry.h"

namespace ll::game {

class mainScripEngineAssembling final : public Script<mainScripEngineAssembling> {
 public:
  static constexpr std::string_view kName = "mainScripEngineAssembling";
  static constexpr int kNextSceneNumber = 4;  // "carBoxMakingScene"

  void start() override;
  void nextScene();
};

}  // namespace ll::game
