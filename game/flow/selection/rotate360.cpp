#include "game/flow/selection/rotate360.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/base/routine.h"
#include "platform/log/log.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"

namespace ll::game {

namespace {
constexpr double kLandingSlack = 1e-6;  // seconds

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
}  // namespace

void Rotate360::onEnable() {
  // Enabled again while a turn still runs (the script switched off and on, the object not):
  // the new turn replaces it, so the spin never doubles.
  world::routines().stopOwnedBy(handle());
  if (!(duration > 0.0f)) {
    log::warning("Rotate360 on \"" + log::printable(object().name(), 80) +
                 "\": duration " + number(duration) + " is not above 0; it does not spin");
    return;
  }
  startRoutine(turns(duration));
}

Routine Rotate360::turns(float d) {
  // One turn after another: each starts at the angle where the last one stopped.
  for (;;) {
    const float start = wrapDegrees360(object().rotation().z);
    const float end = start + 360.0f;
    double t = 0;
    while (t < d) {
      t += world::time().deltaSeconds();
      // Frame times summed in floating point fall a hair short of a whole turn: within a
      // microsecond counts as there, so the turn lands exactly and the next one follows on the
      // very next frame instead of a frame standing still.
      if (t + kLandingSlack >= d) t = d;
      const float f = static_cast<float>(std::clamp(t / d, 0.0, 1.0));
      const Vec3 r = object().rotation();
      object().setRotation({r.x, r.y, std::fmod(start + (end - start) * f, 360.0f)});
      co_await nextFrame();
    }
  }
}

namespace {
const bool registered = [] {
  registerScript<Rotate360>().field("duration", &Rotate360::duration);
  return true;
}();
}  // namespace

}  // namespace ll::game
