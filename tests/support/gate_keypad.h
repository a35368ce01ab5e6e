#pragma once
// A grown-ups' gate built in code for tests that play through one: a question text and ten
// digit keys in a row (Key0 ... Key9, one unit apart at y = -2), each passing its digit on.

#include <string>

#include "game/flow/shell/parental_gate.h"
#include "platform/render/ui.h"
#include "platform/scene/game_object.h"

namespace ll::test {

// Makes "Gate" under parent, inactive, and returns its gate.
inline game::ParentalGate& makeGateKeypad(GameObject& parent) {
  GameObject& gateObj = parent.createChild("Gate");
  gateObj.createChild("Question").addComponent<Text>();
  auto& gate = gateObj.addComponent<game::ParentalGate>();
  gate.question = Ref<Text>(gateObj.find("Question")->get<Text>());
  for (int d = 0; d < 10; ++d) {
    GameObject& key = gateObj.createChild("Key" + std::to_string(d));
    key.setLocalPosition({-4.5f + d, -2, 0});
    Button& b = key.addComponent<Button>();
    b.size = {0.9f, 0.9f};
    b.addListener([g = Ref<game::ParentalGate>(&gate), d] {
      if (auto* p = g.get()) p->Digit(d);
    });
  }
  gateObj.setActive(false);
  return gate;
}

}  // namespace ll::test
