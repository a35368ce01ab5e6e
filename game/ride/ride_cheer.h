#pragma once
// The ride's cheers: on the train, each time it passes an obstacle by another lane (it enters a
// zone named objName beside the obstacle) while the stop pop-up is not up, a burst of stars and
// a happy sound, and one more star in the corner counter, which grows as they come (stars, no
// digits). The stop pop-up shows the stars of that ride.

#include <string>
#include <vector>

#include "platform/loop/run_state.h"
#include "platform/scene/asset_names.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class RideCheer final : public Script<RideCheer> {
 public:
  static constexpr std::string_view kName = "RideCheer";
  // The big corner star grows by this much with each star, up to kMostGrowth.
  static constexpr float kGrowthPerStar = 0.05f;
  static constexpr float kMostGrowth = 0.6f;
  static constexpr float kPopSeconds = 0.35f;

  // Stars won on the ride now open (from 0 at each start).
  static inline RunValue<int> stars{"RideCheer.stars", 0};

  std::string objName;            // the zones beside the obstacles
  ObjectRef popUp;                // no cheers while it is up
  ObjectRef burst;                // the effect played at each cheer (emitter and sound)
  ObjectRef bigStar;              // the corner star that grows
  std::vector<ObjectRef> pips;    // the corner's small stars, shown one per star won
  std::vector<ObjectRef> popUpStars;  // the stop pop-up's stars, shown one per star won
  float popUpSpacing = 0.56f;         // between two of them, a row centred on its parent
  SoundName cheerSound{"star_cheer"};

  void start() override;
  void onTriggerEnter(BoxCollider& other) override;

 private:
  void show();
  static void pop(GameObject& o, float size);
};

}  // namespace ll::game
