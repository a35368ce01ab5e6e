#include "platform/scene/behaviour.h"

#include "platform/loop/engine.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"

namespace ll {

void Behaviour::startRoutine(Routine routine) {
  if (!ownerPtr() || !ownerPtr()->activeInHierarchy()) {
    log::warning("a routine was started on an inactive object and ends at once");
    return;  // the routine is destroyed with its handle here
  }
  engine().routines().add(std::move(routine), handle());
}

void Behaviour::onActiveChanged(bool) { engine().behaviourStateChanged(*this); }

}  // namespace ll
