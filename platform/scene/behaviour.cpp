/*
 * Passes a script's routines and its on/off changes to the scene host.
 */
#include "platform/scene/behaviour.h"

#include "platform/scene/scene_host.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"

namespace ll {

void Behaviour::startRoutine(Routine routine) {
  // A script without an owner counts as inactive; the null test has to come first.
  if (!ownerPtr() || !ownerPtr()->activeInHierarchy()) {
    log::warning("a routine was started on an inactive object and ends at once");
    return;  // the routine is destroyed with its handle here
  }
  sceneHost().addRoutine(std::move(routine), handle());
}

void Behaviour::onActiveChanged(bool) { sceneHost().behaviourStateChanged(*this); }

}  // namespace ll
