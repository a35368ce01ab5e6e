#include "game/little_hands/wear_train_look.h"

#include "game/little_hands/train_look.h"
#include "game/state/chosen_train.h"
#include "game/state/game_manager.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/services/settings.h"

namespace ll::game {

namespace {
GameObject* groupOf(const std::vector<ObjectRef>& groups, int train) {
  return train >= 0 && static_cast<std::size_t>(train) < groups.size() ? groups[static_cast<std::size_t>(train)].get()
                                                                        : nullptr;
}

void wear(const std::vector<ObjectRef>& groups, int train, int k, bool allowNone) {
  if (GameObject* g = groupOf(groups, train)) showOption(*g, k, allowNone);
}
}  // namespace

void WearTrainLook::start() {
  const int c = GameManager::carColorrr;
  const SettingsStore* store = services().settings;
  const std::optional<TrainLook> kept =
      c >= 1 && c <= kTrainCount && store ? storedTrainLook(*store, c) : std::nullopt;
  if (SettingsStore* s = services().settings; s && c >= 1 && c <= kTrainCount && s->getInt(kLastTrainRiddenKey) != c)
    s->setInt(kLastTrainRiddenKey, c);
  setActive(look, kept.has_value());
  if (!kept) return;
  for (const ObjectRef& p : plain) setActive(p, false);
  const int t = c - 1;
  wear(colourGroups, t, kept->colour, false);
  wear(tyreGroups, t, kept->tyres, false);
  wear(decalGroups, t, kept->decals, true);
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
