#pragma once
// The values that cross scenes for one run of the app (never saved), and the names of the
// stored settings the game keeps between runs.

namespace ll::game {

class GameManager {
 public:
  GameManager() = delete;
  static inline int carColorrr = 0;       // chosen train 1 ... 4; 0 until one is chosen
  static inline bool showAds = false;     // the next loading screen shows the advert notice
  static inline int sceneCounter = 1;     // counted scene starts since the last interstitial
  static inline int maxSceneCounter = 2;  // the count at which the next start requests one
  static inline bool rateUsActive = false;

  // Starting values of a run.
  static void resetRun();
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
