#pragma once
// Moved to game/flow/shell/show_ads.h; this name is kept for code that includes it.
#include "game/flow/shell/show_ads.h"
