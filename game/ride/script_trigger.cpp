#include "game/ride/script_trigger.h"

#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"

namespace ll::game {

void ScriptTrigger::onTriggerExit(BoxCollider& other) {
  if (other.object().name() != objName) return;
  Y += kSegmentStep;
  if (GameObject* segment = ColliderForInstantiate.get()) world::instantiate(*segment, {0, Y, 0});
}

namespace {
const bool registered = [] {
  using T = ScriptTrigger;
  registerScript<T>().field("objName", &T::objName).field("ColliderForInstantiate", &T::ColliderForInstantiate);
  return true;
}();
}  // namespace

}  // namespace ll::game
