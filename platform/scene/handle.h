#pragma once
// Moved to platform/base/handle.h (the base layer); this name is kept for code that includes it.
#include "platform/base/handle.h"
