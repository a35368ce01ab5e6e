#include "platform/loop/run_state.h"

#include <vector>

namespace ll {

namespace {
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

bool registerRunStateReset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
  return true;
}

void resetRunState() {
  for (auto& r : resets()) r();
}

}  // namespace ll
