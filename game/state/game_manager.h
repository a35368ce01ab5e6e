#pragma once
// The values that cross scenes for one run of the app (never saved), and the names of the
// stored settings the game keeps between runs.

#include "platform/loop/run_state.h"

namespace ll::game {

using ll::RunValue;

class GameManager {
 public:
  GameManager() = delete;
  // chosen train 1 ... 4; 0 until one is chosen
  static inline RunValue<int> carColorrr{"GameManager.carColorrr", 0};
  // the next loading screen shows the advert notice
  static inline RunValue<bool> showAds{"GameManager.showAds", false};
  // counted scene starts since the last interstitial
  static inline RunValue<int> sceneCounter{"GameManager.sceneCounter", 1};
  // the count at which the next start requests one
  static inline RunValue<int> maxSceneCounter{"GameManager.maxSceneCounter", 2};
  // the rate prompt is up
  static inline RunValue<bool> rateUsActive{"GameManager.rateUsActive", false};
};

// Stored settings keys.
namespace keys {
inline constexpr const char* kPrivacy = "PRIVACY";
inline constexpr const char* kConsentSet = "ConsentSet";
inline constexpr const char* kIsWeRated = "IsWeRated";
inline constexpr const char* kLevelPassed = "LevelPassed";
inline constexpr const char* kPreviousLevel = "PreviousLevel";
}  // namespace keys

}  // namespace ll::game
