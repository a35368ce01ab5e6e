/*
 * Carries the look of the chosen train between scenes by child index. KeepTrainLook reads which
 * child is on in each of the train's groups and writes the indices to the TrainLook run values;
 * WearTrainLook reads them once in start and switches the matching children on. Both take the
 * train number from GameManager::carColorrr and use that number less one as the index into their
 * groups.
 */
#include "game/help/train_look.h"

#include "game/state/chosen_train.h"
#include "game/state/game_manager.h"
#include "platform/scene/game_object.h"

namespace ll::game {

namespace {
// Null for a train index outside the list and for an entry whose object is gone, so callers need
// only one check.
GameObject* groupOf(const std::vector<ObjectRef>& groups, int train) {
  return train >= 0 && static_cast<std::size_t>(train) < groups.size() ? groups[static_cast<std::size_t>(train)].get()
                                                                        : nullptr;
}

// A missing group gives -1, the same as a group with nothing on show.
int keptOf(const std::vector<ObjectRef>& groups, int train) {
  const GameObject* g = groupOf(groups, train);
  return g ? shownChild(*g) : -1;
}

// Shows child k alone; an index the group does not have changes nothing. With `allowNone`,
// -1 shows none (no decals); a colour or tyre set always keeps one on show.
void wear(const std::vector<ObjectRef>& groups, int train, int k, bool allowNone) {
  GameObject* g = groupOf(groups, train);
  if (!g) return;
  const bool valid = (k >= 0 && static_cast<std::size_t>(k) < g->childCount()) || (allowNone && k == -1);
  if (!valid) return;
  // One pass sets every child, so no earlier choice stays on beside k. With k at -1 no index
  // matches and all go off.
  for (std::size_t i = 0; i < g->childCount(); ++i) g->child(i)->setActive(static_cast<int>(i) == k);
}
}  // namespace

int shownChild(const GameObject& group) {
  for (std::size_t i = 0; i < group.childCount(); ++i)
    if (group.child(i)->activeSelf()) return static_cast<int>(i);
  return -1;
}

void KeepTrainLook::update() {
  const int c = GameManager::carColorrr;
  if (c < 1 || c > kTrainCount) return;  // no train was chosen: nothing of the child's to keep
  const int t = c - 1;
  TrainLook::train = c;
  TrainLook::colour = keptOf(colourGroups, t);
  TrainLook::tyres = keptOf(tyreGroups, t);
  TrainLook::decals = keptOf(decalGroups, t);
}

void WearTrainLook::start() {
  const int c = GameManager::carColorrr;
  // The run value starts at 0 and c is at least 1 here, so an undecorated run never matches. A
  // look kept for train 2 is not worn when train 3 is chosen.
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
  registerScript<KeepTrainLook>()
      .field("colourGroups", &KeepTrainLook::colourGroups)
      .field("tyreGroups", &KeepTrainLook::tyreGroups)
      .field("decalGroups", &KeepTrainLook::decalGroups);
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
