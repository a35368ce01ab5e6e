#include "game/little_hands/wear_train_look.h"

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

// Shows child k alone; an index the group does not have changes nothing. With `allowNone`,
// -1 shows none (no decals); a colour or tyre set always keeps one on show.
void wear(const std::vector<ObjectRef>& groups, int train, int k, bool allowNone) {
  GameObject* g = groupOf(groups, train);
  if (!g) return;
  const bool valid = (k >= 0 && static_cast<std::size_t>(k) < g->childCount()) || (allowNone && k == -1);
  if (!valid) return;
  for (std::size_t i = 0; i < g->childCount(); ++i) g->child(i)->setActive(static_cast<int>(i) == k);
}
}  // namespace

void WearTrainLook::start() {
  const int c = GameManager::carColorrr;
  const bool kept = c >= 1 && c <= kTrainCount && TrainLook::train == c;
  setActive(look, kept);
  if (!kept) return;
  for (const ObjectRef& p : plain) setActive(p, false);
  const int t = c - 1;
  wear(colourGroups, t, TrainLook::colour, false);
  wear(tyreGroups, t, TrainLook::tyres, false);
  wear(decalGroups, t, TrainLook::decals, true);
}

namespace {
const bool registered = [] {
  registerScript<WearTrainLook>()
      .field("colourGroups", &WearTrainLook::colourGroups)
      .field("tyreGroups", &WearTrainLook::tyreGroups)
      .field("decalGroups", &WearTrainLook::decalGroups)
      .field("look", &WearTrainLook::look)
      .field("plain", &WearTrainLook::plain);
  return true;
}();
}  // namespace

}  // namespace ll::game
