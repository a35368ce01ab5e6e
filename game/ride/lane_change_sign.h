#pragma once
// The ride's sign that a lane change is open: shown while the junction script's switch flag is
// set (and the stop pop-up is not up), with a chime as it opens and a whoosh when it is taken
// (a change that ends unused closes quietly).

#include "platform/audio/audio_source.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class LaneChangeSign final : public Script<LaneChangeSign> {
 public:
  static constexpr std::string_view kName = "LaneChangeSign";

  ObjectRef sign;                 // shown while a change is open
  ObjectRef hideWhile;            // nothing is shown while this is up (the stop pop-up)
  Ref<AudioSource> openSound;     // played as a change opens
  Ref<AudioSource> changeSound;   // played as the open change is used up
  bool shown = false;
  int takenSeen = 0;  // the junction's count of changes taken, as last seen

  void start() override;
  void update() override;
};

}  // namespace ll::game
