#include "game/ride/lane_change_sign.h"

#include "game/ride/trigger_script.h"

namespace ll::game {

void LaneChangeSign::start() { setActive(sign, shown); }

void LaneChangeSign::update() {
  const triggerScript* junction = triggerScript::instance.get();
  const bool open = junction && junction->right;
  if (open == shown) return;
  shown = open;
  setActive(sign, open);
  if (AudioSource* s = (open ? openSound : changeSound).get()) s->play();
}

namespace {
const bool registered = [] {
  using T = LaneChangeSign;
  registerScript<T>().field("sign", &T::sign).field("openSound", &T::openSound).field("changeSound", &T::changeSound);
  return true;
}();
}  // namespace

}  // namespace ll::game
