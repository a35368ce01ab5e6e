#pragma once
// Moved to game/flow/loading/loading_scene.h; this name is kept for code that includes it.
#include "game/flow/loading/loading_scene.h"
