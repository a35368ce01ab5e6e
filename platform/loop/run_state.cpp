/*
 * Keeps the reset callbacks and the named readers and writers in function-local statics, built on
 * first use. Registrations made by static initialisers in other files therefore work whatever
 * order those files initialise in.
 */
#include "platform/loop/run_state.h"

#include <vector>

namespace ll {

namespace {
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}
std::map<std::string, std::function<std::string()>, std::less<>>& values() {
  static std::map<std::string, std::function<std::string()>, std::less<>> map;
  return map;
}
std::map<std::string, std::function<bool(std::string_view)>, std::less<>>& writers() {
  static std::map<std::string, std::function<bool(std::string_view)>, std::less<>> map;
  return map;
}
}  // namespace

bool registerRunStateReset(std::function<void()> reset) {
  // Nothing filters duplicates: a reset registered twice runs twice, in registration order.
  resets().push_back(std::move(reset));
  return true;
}

void resetRunState() {
  for (auto& r : resets()) r();
}

bool registerRunValue(std::string name, std::function<std::string()> reader) {
  // Registering a name again replaces its earlier reader; writers behave the same way, in a map of
  // their own.
  values()[std::move(name)] = std::move(reader);
  return true;
}

const std::map<std::string, std::function<std::string()>, std::less<>>& runValues() { return values(); }

bool registerRunValueWriter(std::string name, std::function<bool(std::string_view)> writer) {
  writers()[std::move(name)] = std::move(writer);
  return true;
}

const std::map<std::string, std::function<bool(std::string_view)>, std::less<>>& runValueWriters() {
  return writers();
}

}  // namespace ll
