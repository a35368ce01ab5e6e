#pragma once

#include "platform/scene/script_registry.h"

namespace ll::game {

// The clock's script, on its object kept across scenes.
class PlayClock final : public Script<PlayClock> {
 public:
  static constexpr std::string_view kName = "PlayClock";
  void update() override;
};

}  // namespace ll::game
