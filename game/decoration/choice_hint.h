#pragma once
// The pulse that says "touch me" on a choice button, until the child has used it: `used`
// (bound to the button's click) stops the object's animation player and puts the scale back,
// so the buttons not yet tried are the ones that still move.

#include "platform/scene/script_registry.h"

namespace ll::game {

class ChoiceHint final : public Script<ChoiceHint> {
 public:
  static constexpr std::string_view kName = "ChoiceHint";
  void used();
};

}  // namespace ll::game
