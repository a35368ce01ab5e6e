#include "game/ride/script_trigger.h"

#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"

namespace ll::game {

void ScriptTrigger::onTriggerExit(BoxCollider& other) {
  if (other.object().name() != objName) return;
  // Each of the train's colliders leaves the marker in turn: the first one counts. Markers
  // of segments gone below the view drop out of the list.
  std::erase_if(passed_, [](const ObjectRef& m) { return m.get() == nullptr; });
  for (const ObjectRef& m : passed_)
    if (m.get() == &other.object()) return;
  passed_.emplace_back(&other.object());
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
