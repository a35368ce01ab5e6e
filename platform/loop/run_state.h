#pragma once
// Run-long state: every static value that lives for one run of the app registers how to
// return to its starting value; resetRunState() does all of it (app start, tests).

#include <functional>

namespace ll {

// Returns true so it can initialise a namespace-scope static in the registering file.
bool registerRunStateReset(std::function<void()> reset);
void resetRunState();

}  // namespace ll
