/*
 * Static initialisation registers carMakerTankScript with the same field set as CarMakerScript.
 */
#include "game/assembly/car_maker_tank_script.h"

namespace ll::game {
namespace {
const bool registered = [] {
  auto b = registerScript<carMakerTankScript>();
  registerCarBodyPartFields(b);
  return true;
}();
}  // namespace
}  // namespace ll::game
