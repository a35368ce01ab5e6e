#pragma once
// Moved to game/flow/menu/sound_script.h; this name is kept for code that includes it.
#include "game/flow/menu/sound_script.h"
