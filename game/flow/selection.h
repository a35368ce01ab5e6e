#pragma once
// Moved to game/flow/selection/selection.h; this name is kept for code that includes it.
#include "game/flow/selection/selection.h"
