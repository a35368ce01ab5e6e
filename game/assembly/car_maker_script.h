#pragma once
// A part of a car body built from four parts; the fourth placement opens the welding tool's
// WeldingScript.

#include "game/assembly/car_body_part.h"
#include "game/welding/welding_script.h"
#include "platform/loop/run_state.h"

namespace ll::game {

class CarMakerScript final : public CarBodyPart<CarMakerScript, 4, WeldingScript> {
 public:
  static constexpr std::string_view kName = "CarMakerScript";
  // Run-long: placements since the last group limit, shared by every part of this class.
  static inline RunValue<int> count{"CarMakerScript.count", 0};
};

}  // namespace ll::game
