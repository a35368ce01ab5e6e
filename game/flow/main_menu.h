#pragma once
// Moved to game/flow/menu/main_menu.h; this name is kept for code that includes it.
#include "game/flow/menu/main_menu.h"
