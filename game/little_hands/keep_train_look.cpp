#include "game/little_hands/keep_train_look.h"

#include "game/little_hands/train_look.h"
#include "game/state/chosen_train.h"
#include "game/state/game_manager.h"
#include "platform/scene/game_object.h"

namespace ll::game {

namespace {
GameObject* groupOf(const std::vector<ObjectRef>& groups, int train) {
  return train >= 0 && static_cast<std::size_t>(train) < groups.size() ? groups[static_cast<std::size_t>(train)].get()
                                                                        : nullptr;
}

int keptOf(const std::vector<ObjectRef>& groups, int train) {
  const GameObject* g = groupOf(groups, train);
  return g ? shownChild(*g) : -1;
}

}  // namespace

void KeepTrainLook::update() {
  const int c = GameManager::carColorrr;
  if (c < 1 || c > kTrainCount) return;  // no train was chosen: nothing of the child's to keep
  const int t = c - 1;
  TrainLook::train = c;
  TrainLook::colour = keptOf(colourGroups, t);
  TrainLook::tyres = keptOf(tyreGroups, t);
  TrainLook::decals = keptOf(decalGroups, t);
}

namespace {
const bool registered = [] {
  registerScript<KeepTrainLook>()
      .field("colourGroups", &KeepTrainLook::colourGroups)
      .field("tyreGroups", &KeepTrainLook::tyreGroups)
      .field("decalGroups", &KeepTrainLook::decalGroups);
  return true;
}();
}  // namespace

}  // namespace ll::game
