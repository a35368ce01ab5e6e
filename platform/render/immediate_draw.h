#pragma once
// Moved to platform/loop/immediate_draw.h (the engine owns the list); this name is kept for
// code that includes it.
#include "platform/loop/immediate_draw.h"
