#pragma once
// Moved to game/flow/menu/fade_button.h; this name is kept for code that includes it.
#include "game/flow/menu/fade_button.h"
