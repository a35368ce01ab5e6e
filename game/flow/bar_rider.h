#pragma once
// Moved to game/flow/loading/bar_rider.h; this name is kept for code that includes it.
#include "game/flow/loading/bar_rider.h"
