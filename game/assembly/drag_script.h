#pragma once
// The engine scene's drag-and-snap part: the family's behaviour unchanged. It takes its held
// size as its fitted size, drops back to sorting order 3, and opens the next step by activating
// one object, which must come with its collider and script already switched on.

#include "game/assembly/drag_snap_part.h"

namespace ll::game {

class dragScript final : public DragSnapScript<dragScript> {
 public:
  static constexpr std::string_view kName = "dragScript";
};

}  // namespace ll::game
