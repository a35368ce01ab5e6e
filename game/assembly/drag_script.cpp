/*
 * Registers dragScript at load, declaring only the fields shared by the whole family.
 */
#include "game/assembly/drag_script.h"

namespace ll::game {
namespace {
const bool registered = [] {
  auto b = registerScript<dragScript>();
  registerDragSnapFields(b);
  return true;
}();
}  // namespace
}  // namespace ll::game
