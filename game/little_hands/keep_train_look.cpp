#include "game/little_hands/keep_train_look.h"

#include "game/little_hands/train_look.h"
#include "game/state/chosen_train.h"
#include "game/state/game_manager.h"
#include "platform/services/services.h"
#include "platform/scene/game_object.h"
#include "platform/services/settings.h"

namespace ll::game {

namespace {
int keptOf(const std::vector<ObjectRef>& groups, int train) {
  const GameObject* g = train >= 0 && static_cast<std::size_t>(train) < groups.size()
                            ? groups[static_cast<std::size_t>(train)].get()
                            : nullptr;
  return g ? shownChild(*g) : -1;
}
}  // namespace

void KeepTrainLook::keep() {
  const int c = GameManager::carColorrr;
  if (c < 1 || c > kTrainCount) return;  // no train was chosen: nothing of the child's to keep
  SettingsStore* store = services().settings;
  if (!store) return;
  const int t = c - 1;
  // A colour and a tyre set always show; one not chosen yet is the first, as the scene opens.
  TrainLook look{keptOf(colourGroups, t), keptOf(tyreGroups, t), keptOf(decalGroups, t)};
  if (look.colour < 0) look.colour = 0;
  if (look.tyres < 0) look.tyres = 0;
  storeTrainLook(*store, c, look);
}

namespace {
const bool registered = [] {
  registerScript<KeepTrainLook>()
      .field("colourGroups", &KeepTrainLook::colourGroups)
      .field("tyreGroups", &KeepTrainLook::tyreGroups)
      .field("decalGroups", &KeepTrainLook::decalGroups)
      .action("keep", &KeepTrainLook::keep);
  return true;
}();
}  // namespace

}  // namespace ll::game
