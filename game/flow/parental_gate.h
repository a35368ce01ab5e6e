#pragma once
// Moved to game/flow/shell/parental_gate.h; this name is kept for code that includes it.
#include "game/flow/shell/parental_gate.h"
