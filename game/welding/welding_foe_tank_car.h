#pragma once
// The welding of the tank car body built from two parts: fourteen seams, and one hint that
// its own animation player moves.

#include "game/welding/welding_tool.h"
#include "platform/loop/run_state.h"

namespace ll::game {

class weldingFoeTankCar final : public WeldingTool<weldingFoeTankCar, 14> {
 public:
  static constexpr std::string_view kName = "weldingFoeTankCar";

  // Run-long: welded seams; back to 0 when a welding completes.
  static inline RunValue<int> counter{"weldingFoeTankCar.counter", 0};

 private:
  friend class WeldingTool<weldingFoeTankCar, 14>;
  // Shows the hint; the scene data animates it.
  void incdication();
  // Stops the hint's animation, then hides it.
  void hideHints();
};

}  // namespace ll::game
