/*
 * Registers DownScriptMachine and six named fields during static initialisation.
 */
#include "game/assembly/down_script_machine.h"

namespace ll::game {
namespace {
// The bool's value is unused; its initialiser exists to run the registration.
const bool registered = [] {
  using M = DownScriptMachine;
  registerScript<M>()
      .field("DieselEngine", &M::DieselEngine)
      .field("Particle", &M::Particle)
      .field("NextScript", &M::NextScript)
      .field("X", &M::X)
      .field("Y", &M::Y)
      .field("YY", &M::YY);
  return true;
}();
}  // namespace
}  // namespace ll::game
