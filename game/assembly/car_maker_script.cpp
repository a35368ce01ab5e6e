/*
 * A static initialiser registers CarMakerScript with the shared car body fields.
 */
#include "game/assembly/car_maker_script.h"

namespace ll::game {
namespace {
const bool registered = [] {
  auto b = registerScript<CarMakerScript>();
  registerCarBodyPartFields(b);
  return true;
}();
}  // namespace
}  // namespace ll::game
