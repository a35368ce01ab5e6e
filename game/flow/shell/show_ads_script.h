#pragma once
// Interstitial pacing: called once when most scenes start. One counted start ahead of an
// interstitial it prepares the loading screen's advert notice; the next one requests it.

#include "platform/scene/script_registry.h"

namespace ll::game {

class ShowAdsScript final : public Script<ShowAdsScript> {
 public:
  static constexpr std::string_view kName = "ShowAdsScript";
  void showAdsOnScene();

  // The pacing of the main camera of the current scene (nullptr when it has none).
  static ShowAdsScript* onMainCamera();
};

// Sets the main camera's aspect ratio (width over height), as every scene's controller does.
void setMainCameraAspect(float aspect);

}  // namespace ll::game
