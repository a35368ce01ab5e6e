#pragma once
// Every change of scene goes through LoadingScene::LoadScene: it records the target and opens
// the loading screen, which fills its bar in five seconds, passes the advert checkpoint at
// 20 %, fades out and loads the target by name.

#include <optional>
#include <string>

#include "platform/loop/run_state.h"
#include "platform/render/ui.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

// The loading table: scene number to scene name; nothing for numbers outside 0 ... 7.
std::optional<std::string> sceneNameForNumber(int sceneNumber);

class LoadingScene final : public Script<LoadingScene> {
 public:
  static constexpr std::string_view kName = "LoadingScene";
  static constexpr const char* kSceneName = "LoadingScene";

  // Run-long.
  static inline RunValue<int> SceneNumber{"LoadingScene.SceneNumber", 0};
  static inline RunValue<bool> showVideoAd{"LoadingScene.showVideoAd", false};

  // Records the target and starts loading the loading screen; returns at once.
  static void LoadScene(int sceneNumber);

  Ref<Image> LoadingBar;
  float LoadingTime = 0.2f;
  bool barFilled = false;
  Ref<Text> percentageText;
  ObjectRef numText;
  ObjectRef adsText;
  bool interstitialLoaded = false;

  void start() override;
  void update() override;

 private:
  void advertCheckpoint();
  void goToTargetScene();
};

// "Loading: 20%": the fill amount as a whole percentage.
std::string loadingPercentText(float fillAmount);
// The same written into out (a shown text), allocating nothing once out has held it.
void loadingPercentText(float fillAmount, std::string& out);

}  // namespace ll::game
