#pragma once
// A part of the tank car body built from two parts; the second placement opens the welding
// tool's weldingFoeTankCar.

#include "game/assembly/car_body_part.h"
#include "game/welding/welding_foe_tank_car.h"
#include "platform/loop/run_state.h"

namespace ll::game {

class carMakerTankScript final : public CarBodyPart<carMakerTankScript, 2, weldingFoeTankCar> {
 public:
  static constexpr std::string_view kName = "carMakerTankScript";
  // Run-long: placements since the last group limit, shared by every part of this class.
  static inline RunValue<int> count{"carMakerTankScript.count", 0};
};

}  // namespace ll::game
