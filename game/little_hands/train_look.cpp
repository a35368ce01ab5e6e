#include "game/little_hands/train_look.h"

#include "game/state/chosen_train.h"
#include "platform/scene/game_object.h"
#include "platform/services/settings.h"

namespace ll::game {

namespace {
constexpr std::string_view kParts[] = {"colour", "tyres", "decals"};
}

std::string trainLookKey(int train, std::string_view part) {
  return "TrainLook" + std::to_string(train) + "." + std::string(part);
}

std::optional<TrainLook> storedTrainLook(const SettingsStore& store, int train) {
  if (train < 1 || train > kTrainCount) return std::nullopt;
  for (std::string_view part : kParts)
    if (!store.hasKey(trainLookKey(train, part))) return std::nullopt;
  const TrainLook look{store.getInt(trainLookKey(train, "colour")), store.getInt(trainLookKey(train, "tyres")),
                       store.getInt(trainLookKey(train, "decals"))};
  const auto option = [](int k, int lowest) { return k >= lowest && k < kLookOptions; };
  if (!option(look.colour, 0) || !option(look.tyres, 0) || !option(look.decals, -1)) return std::nullopt;
  return look;
}

void storeTrainLook(SettingsStore& store, int train, const TrainLook& look) {
  if (train < 1 || train > kTrainCount) return;
  store.apply({.set = {{trainLookKey(train, "colour"), look.colour},
                       {trainLookKey(train, "tyres"), look.tyres},
                       {trainLookKey(train, "decals"), look.decals}}});
}

void clearTrainLooks(SettingsStore& store) {
  SettingsChange change;
  for (int t = 1; t <= kTrainCount; ++t)
    for (std::string_view part : kParts) change.remove.push_back(trainLookKey(t, part));
  store.apply(change);
}

int shownChild(const GameObject& group) {
  for (std::size_t i = 0; i < group.childCount(); ++i)
    if (group.child(i)->activeSelf()) return static_cast<int>(i);
  return -1;
}

void showOption(GameObject& group, int k, bool allowNone) {
  const bool valid = (k >= 0 && static_cast<std::size_t>(k) < group.childCount()) || (allowNone && k == -1);
  if (!valid) return;
  for (std::size_t i = 0; i < group.childCount(); ++i) group.child(i)->setActive(static_cast<int>(i) == k);
}

}  // namespace ll::game
