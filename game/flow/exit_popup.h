#pragma once
// Moved to game/flow/menu/exit_popup.h; this name is kept for code that includes it.
#include "game/flow/menu/exit_popup.h"
