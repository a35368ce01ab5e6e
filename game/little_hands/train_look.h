#pragma once
// "Your own train": the colour, tyres and decals the child chose in the decoration scene are
// what the train wears afterwards, in this run and the next ones. KeepTrainLook (in the
// decoration scene) stores the options on show when the child leaves by the next button;
// WearTrainLook (on the ride) and PaintedTrainPicture (everywhere else a train shows) wear them.
// Each option is a group whose shown child is the option; -1 is none shown.

#include <optional>
#include <string>
#include <string_view>

namespace ll {
class GameObject;
class SettingsStore;
}  // namespace ll

namespace ll::game {

// The options the decoration offers in each group: colours, tyre sets, decals.
inline constexpr int kLookOptions = 10;

struct TrainLook {
  int colour = 0;   // 0 ... kLookOptions - 1
  int tyres = 0;    // 0 ... kLookOptions - 1
  int decals = -1;  // -1 (none) ... kLookOptions - 1
  bool operator==(const TrainLook&) const = default;
};

// The stored key of the last train ridden (1 ... 4), which the main menu's passing train shows.
inline constexpr const char* kLastTrainRiddenKey = "LastTrainRidden";

// The stored keys of train n's look: "TrainLook<n>.colour", ".tyres", ".decals".
std::string trainLookKey(int train, std::string_view part);

// Train n's stored look (n 1 ... 4); nothing (the plain train) when none was stored or when any
// of its values is missing, unreadable or outside what the decoration offers.
std::optional<TrainLook> storedTrainLook(const SettingsStore& store, int train);
// Stores train n's look in one write, so a stored look is always whole.
void storeTrainLook(SettingsStore& store, int train, const TrainLook& look);
// Removes every train's stored look, and nothing else, in one write.
void clearTrainLooks(SettingsStore& store);

// The index of the first active child of a group, -1 when none is.
int shownChild(const GameObject& group);
// Shows child k alone; an index the group does not have changes nothing. With `allowNone`,
// -1 shows none (no decals); a colour or tyre set always keeps one on show.
void showOption(GameObject& group, int k, bool allowNone);

}  // namespace ll::game
