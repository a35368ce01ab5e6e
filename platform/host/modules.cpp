// The engine's modules put together: the one place that knows them all. The scene loader
// asks for their component readers here, so a scene file may name any component of any
// module, even in a program whose own code never mentions it.

#include "platform/physics/rigid_body.h"
#include "platform/render/effect_readers.h"
#include "platform/scene/component_readers.h"
#include "platform/render/move_events.h"

namespace ll::detail {

void registerModuleComponentReaders() {
  registerRenderComponentReaders();
  registerEffectComponentReaders();
  registerPhysicsComponentReaders();
  registerMoveEventsReader();
}

}  // namespace ll::detail
