#pragma once
// A button that leaves its scene with a fade: a burst on the press, the overlay fades out for
// FadingSpeed seconds of real time, then the loading screen takes over.

#include "platform/render/particle_emitter.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class GoToNextSceneWithLoadingScript final : public Script<GoToNextSceneWithLoadingScript> {
 public:
  static constexpr std::string_view kName = "GoToNextSceneWithLoadingScript";

  int sceneNumber = 0;
  Ref<ParticleEmitter> hit;

  void start() override;  // binds GoToNextScene to the button on this object
  void GoToNextScene();

 private:
  Routine fadeThenLoad();
};

}  // namespace ll::game
