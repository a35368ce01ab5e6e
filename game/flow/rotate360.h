#pragma once
// Moved to game/flow/selection/rotate360.h; this name is kept for code that includes it.
#include "game/flow/selection/rotate360.h"
