#pragma once
// Moved to platform/base/coroutine.h (the base layer); this name is kept for code that includes it.
#include "platform/base/coroutine.h"
