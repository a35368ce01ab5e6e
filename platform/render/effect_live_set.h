#pragma once
// Moved to platform/base/live_set.h; this name is kept for code that includes it.
#include "platform/base/live_set.h"
