#pragma once
// Run-long state: every static value that lives for one run of the app registers how to
// return to its starting value; resetRunState() does all of it (app start, tests). Values can
// also register a reader under "Class.field" so tests and scenarios can look at them.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ll {

// Returns true so it can initialise a namespace-scope static in the registering file.
bool registerRunStateReset(std::function<void()> reset);
void resetRunState();

// A readable run-long value, e.g. "GameManager.carColorrr"; the reader writes it as text
// (ints as decimal, bools as true/false, floats with up to 6 significant digits).
bool registerRunValue(std::string name, std::function<std::string()> reader);
const std::map<std::string, std::function<std::string()>, std::less<>>& runValues();

}  // namespace ll
