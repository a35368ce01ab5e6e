/*
 * Decides at the end of each press whether the pistons start. The count is raised in pressBegun()
 * and tested only in pressEnded(), so the swing begins after the third press has finished its run,
 * not when it is tapped.
 */
#include "game/assembly/machine_script.h"

#include "platform/loop/world.h"
#include "platform/tween/tween.h"

namespace ll::game {

void machineScript::pressEnded() {
  // Compared for equality: presses that overlapped past 3 start no swing and reset nothing.
  if (count != kPressesToSwing) return;
  // Cleared for all machineScript objects at once, so the next swing needs three more presses.
  count = 0;
  startPistonSwing();
}

// Pistons not set in the scene are skipped. A full swing takes 2 s and a full pump 1.6 s, so the
// two motions line up again every 8 s.
void machineScript::startPistonSwing() {
  TweenSystem& tw = world::tweens();
  for (const ObjectRef* r : {&Pistom, &Pistom1, &Pistom2})
    if (GameObject* o = r->get())
      tw.rotateTo(*o, {.z = kSwingAngle, .time = kSwingSeconds, .ease = Ease::Linear, .loop = LoopMode::PingPong,
                       .isLocal = true});
  for (const ObjectRef* r : {&pistomR, &pistomR2, &pistomR1})
    if (GameObject* o = r->get())
      tw.moveTo(*o, {.y = kPumpY, .time = kPumpSeconds, .ease = Ease::Linear, .loop = LoopMode::PingPong,
                     .isLocal = true});
}

namespace {
const bool registered = [] {
  using M = machineScript;
  registerScript<M>()
      .field("DieselEngine", &M::DieselEngine)
      .field("Particle", &M::Particle)
      .field("NextScript", &M::NextScript)
      .field("Pistom", &M::Pistom)
      .field("Pistom1", &M::Pistom1)
      .field("Pistom2", &M::Pistom2)
      .field("pistomR", &M::pistomR)
      .field("pistomR1", &M::pistomR1)
      .field("pistomR2", &M::pistomR2)
      .field("X", &M::X)
      .field("Y", &M::Y)
      .field("YY", &M::YY);
  return true;
}();
}  // namespace

}  // namespace ll::game
