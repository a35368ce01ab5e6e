// The one place that knows every module. A new module registers its readers in a function of
// its own and adds one line here.

#include "platform/host/set_up.h"

#include "platform/loop/engine.h"
#include "platform/loop/remove_below_view.h"
#include "platform/physics/interpolate.h"
#include "platform/physics/rigid_body.h"
#include "platform/pointer/pointer_picker.h"
#include "platform/render/effect_readers.h"
#include "platform/render/move_events.h"
#include "platform/scene/component_readers.h"

namespace ll {

void setUpEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  registerRenderComponentReaders();
  registerEffectComponentReaders();
  registerPhysicsComponentReaders();
  registerInterpolateReader();
  registerRemoveBelowViewReader();
  registerMoveEventsReader();
  installPointerPicking(engine());
}

}  // namespace ll
