// The engine's modules put together: the one place that knows them all. The scene loader
// asks for their component readers here, so a scene file may name any component of any
// module, even in a program whose own code never mentions it; the engine asks for the frame
// work that plugs into its loop.

#include "platform/loop/engine.h"
#include "platform/loop/remove_below_view.h"
#include "platform/physics/interpolate.h"
#include "platform/physics/rigid_body.h"
#include "platform/pointer/pointer_picker.h"
#include "platform/render/effect_readers.h"
#include "platform/scene/component_readers.h"
#include "platform/render/move_events.h"

namespace ll::detail {

void registerModuleComponentReaders() {
  registerRenderComponentReaders();
  registerEffectComponentReaders();
  registerPhysicsComponentReaders();
  registerInterpolateReader();
  registerRemoveBelowViewReader();
  registerMoveEventsReader();
}

void installEngineModules(Engine& engine) { installPointerPicking(engine); }

}  // namespace ll::detail
