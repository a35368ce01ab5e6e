/*
 * Ends a button's pulse on its first use.
 */
#include "game/decoration/choice_hint.h"

#include "platform/render/animation_player.h"

namespace ll::game {

void ChoiceHint::used() {
  GameObject& o = object();
  if (auto* pulse = o.get<AnimationPlayer>()) {
    // A player that is already off means there is nothing to stop, and the scale stays untouched.
    if (!pulse->enabled()) return;
    pulse->setEnabled(false);
  }
  // The pulse can stop at any size.
  o.setLocalScale({1, 1, 1});
}

namespace {
const bool registered = [] {
  registerScript<ChoiceHint>().action("used", &ChoiceHint::used);
  return true;
}();
}  // namespace

}  // namespace ll::game
