#include "game/ride/lane_change_sign.h"

#include "game/ride/trigger_script.h"

namespace ll::game {

void LaneChangeSign::start() { setActive(sign, shown); }

void LaneChangeSign::update() {
  const triggerScript* junction = triggerScript::instance.get();
  const bool open = junction && junction->right;
  const bool show = open && !isActive(hideWhile);
  if (show != isActive(sign)) setActive(sign, show);
  const int taken = junction ? junction->taken : 0;
  if (open == shown) return;
  shown = open;
  // The whoosh only when a button took the change; one that ended unused goes quietly.
  const bool used = taken != takenSeen;
  takenSeen = taken;
  if (open || used)
    if (AudioSource* s = (open ? openSound : changeSound).get()) s->play();
}

namespace {
const bool registered = [] {
  using T = LaneChangeSign;
  registerScript<T>()
      .field("sign", &T::sign)
      .field("hideWhile", &T::hideWhile)
      .field("openSound", &T::openSound)
      .field("changeSound", &T::changeSound);
  return true;
}();
}  // namespace

}  // namespace ll::game
