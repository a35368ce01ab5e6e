#pragma once
// Moved to game/flow/shell/screen_fader.h; this name is kept for code that includes it.
#include "game/flow/shell/screen_fader.h"
