#pragma once
// Moved to platform/base/math.h (the base layer); this name is kept for code that includes it.
#include "platform/base/math.h"
