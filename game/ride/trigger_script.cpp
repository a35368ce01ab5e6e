/*
 * Tracks whether a lane change is open and passes each lane choice to selectLane() with the three
 * groups that start() looks up. A zone entry opens or closes the change; RightDown() and
 * LeftDown() select their lane and then close it, so an opening is used up by the first press.
 */
#include "game/ride/trigger_script.h"

#include "game/ride/lane_selection.h"
#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"

namespace ll::game {

void triggerScript::start() {
  // Found by tag, so the lane groups must carry these tags when set-up runs; they are not looked
  // up again here.
  MidCollider = ObjectRef(world::findWithTag("straight"));
  rightCollider = ObjectRef(world::findWithTag("right"));
  LeftCollider = ObjectRef(world::findWithTag("left"));
  instance = Ref<triggerScript>(this);
}

void triggerScript::onTriggerEnter(BoxCollider& other) {
  // Tested before objName, so a zone matching both names closes the change rather than opening
  // one.
  if (!closeName.empty() && other.object().name() == closeName) {
    if (right) log::line("change ended");
    right = false;
    return;
  }
  if (other.object().name() != objName) return;
  right = true;
  selectLane(Lane::Straight, MidCollider, rightCollider, LeftCollider);
  log::line("trigger");
}

void triggerScript::RightDown() {
  selectLane(Lane::Right, MidCollider, rightCollider, LeftCollider);
  right = false;
  log::line("right Down Button");
}

void triggerScript::LeftDown() {
  selectLane(Lane::Left, MidCollider, rightCollider, LeftCollider);
  right = false;
  log::line("left Down Button");
}

Routine triggerScript::RightUpWait() {
  co_await waitSeconds(1.0);
  setActive(MidCollider, true);
  right = false;
}

namespace {
const bool registered = [] {
  using T = triggerScript;
  registerScript<T>()
      .field("objName", &T::objName)
      .field("closeName", &T::closeName)
      .action("RightDown", &T::RightDown)
      .action("RightUp", &T::RightUp)
      .action("LeftDown", &T::LeftDown)
      .action("LeftUp", &T::LeftUp)
      .routine("RightUpWait", &T::RightUpWait);
  // Drops the static reference at a run reset, as it does not belong to any one scene's script
  // object.
  registerRunStateReset([] { triggerScript::instance.reset(); });
  return true;
}();
}  // namespace

}  // namespace ll::game
