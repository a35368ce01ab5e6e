#pragma once
// The fade overlay of a scene: a picture stretched over the whole screen whose alpha moves
// towards clear (fading in) or full cover (fading out) once per frame, in real time, so a
// prompt that stops game time does not stop a fade.

#include "platform/loop/immediate_draw.h"
#include "platform/scene/asset_names.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class ScreenFader final : public Script<ScreenFader> {
 public:
  static constexpr std::string_view kName = "ScreenFader";

  // The current scene's overlay; reads as absent once its scene is gone.
  static inline Ref<ScreenFader> instance;

  ImageName FadingTexture{"fade_black"};
  float FadingSpeed = 0.8f;
  float a = 1.0f;
  int Depth = -1000;
  int FadingDirection = -1;

  void awake() override { instance = Ref<ScreenFader>(this); }
  void sceneLoaded(int direction) { FadingDirection = direction; }

  bool wantsImmediateDraw() const override { return true; }
  void onImmediateDraw(ImmediateDraw& draw) override;
};

}  // namespace ll::game
