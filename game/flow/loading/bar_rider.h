#pragma once
// Moves its object along with a fill bar: the little train of the loading screen rides from
// the bar's left end to its right end as the bar fills.

#include "platform/render/ui.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class BarRider final : public Script<BarRider> {
 public:
  static constexpr std::string_view kName = "BarRider";

  Ref<Image> bar;
  float fromX = -4.0f;  // local x at an empty bar
  float toX = 4.0f;     // local x at a full bar

  void update() override;
};

}  // namespace ll::game
