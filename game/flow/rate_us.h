#pragma once
// Moved to game/flow/shell/rate_us.h; this name is kept for code that includes it.
#include "game/flow/shell/rate_us.h"
