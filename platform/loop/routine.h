#pragma once
// Moved to platform/base/routine.h (the base layer); this name is kept for code that includes it.
#include "platform/base/routine.h"
