#pragma once
// The plain engine press: the press's whole behaviour, with no counter and no pistons.

#include "game/assembly/engine_press.h"

namespace ll::game {

class DownScriptMachine final : public EnginePressScript<DownScriptMachine> {
 public:
  static constexpr std::string_view kName = "DownScriptMachine";
};

}  // namespace ll::game
