#pragma once
// The junction script of the ride: it owns the three lane groups and the switch flag `right`.
// Entering a junction zone (a partner named objName) selects the straight lane and opens one
// lane change; entering a zone named closeName ends a change still open (the train is at the
// switch: a press from now on would change the walls under it); its own lane actions change
// lanes without any condition.

#include <string>

#include "platform/base/routine.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class triggerScript final : public Script<triggerScript> {
 public:
  static constexpr std::string_view kName = "triggerScript";

  // The triggerScript that ran its set-up last (the ride's lane buttons read its switch flag).
  static inline Ref<triggerScript> instance;

  std::string objName;
  std::string closeName;
  bool right = false;  // one lane change is open
  int taken = 0;       // lane changes taken with a button this ride
  ObjectRef rightCollider;
  ObjectRef MidCollider;
  ObjectRef LeftCollider;

  void start() override;
  void onTriggerEnter(BoxCollider& other) override;

  void RightDown();
  void RightUp() {}
  void LeftDown();
  void LeftUp() {}
  // Waits a second, then switches the straight group object itself on and closes the change.
  Routine RightUpWait();
};

}  // namespace ll::game
