/*
 * Drives three looping hints for the seven seams: incdication() shows and tweens them at start,
 * update() drops each as its seams go, and hideHints() clears all three at completion.
 */
#include "game/welding/welding_script.h"

#include "platform/tween/tween.h"

namespace ll::game {

void WeldingScript::incdication() {
  setActive(indicator, true);
  setActive(indicator1, true);
  setActive(indicator2, true);
  // Each slide starts again from the hint's own place every second.
  const AxisTween slide{.time = 1.0f, .ease = Ease::Linear, .loop = LoopMode::Loop};
  auto along = [&](const ObjectRef& hint, AxisTween t) {
    if (GameObject* o = hint.get()) world::tweens().moveTo(*o, t);
  };
  AxisTween down = slide;
  down.y = -1.23f;
  AxisTween left = slide;
  left.x = -2.2f;
  along(indicator, down);
  along(indicator1, left);
  along(indicator2, down);
}

void WeldingScript::update() {
  // A seam whose collider was not found at start reads as welded too, so a group with none loses
  // its hint on the first update.
  if (!present(1) && !present(2)) setActive(indicator, false);
  if (!present(3) && !present(4) && !present(5)) setActive(indicator1, false);
  if (!present(6) && !present(7)) setActive(indicator2, false);
}

void WeldingScript::hideHints() {
  setActive(indicator, false);
  setActive(indicator1, false);
  setActive(indicator2, false);
}

namespace {
const bool registered = [] {
  using W = WeldingScript;
  auto b = registerScript<W>();
  // The call returns the builder, so this script's own two hints join the shared fields.
  registerWeldingFields(b).field("indicator1", &W::indicator1).field("indicator2", &W::indicator2);
  return true;
}();
}  // namespace

}  // namespace ll::game
