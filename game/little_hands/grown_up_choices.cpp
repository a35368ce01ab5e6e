#include "game/little_hands/grown_up_choices.h"

#include <algorithm>
#include "platform/audio/audio_mix.h"
#include "platform/loop/run_state.h"
#include "platform/services/services.h"

namespace ll::game {

namespace {
// A switch is stored as 1 (on) or 0 (off). Only 0 switches it off: anything else (a damaged
// value included) is the default, on.
bool readSwitch(const SettingsStore& s, const char* key) { return !s.hasKey(key) || s.getInt(key) != 0; }
}  // namespace

bool isPlayLimit(int minutes) { return std::find(kPlayLimits.begin(), kPlayLimits.end(), minutes) != kPlayLimits.end(); }

GrownUpChoices readGrownUpChoices() {
  GrownUpChoices c;
  const SettingsStore* s = services().settings;
  if (!s) return c;
  c.music = readSwitch(*s, keys::kMusicOn);
  c.sounds = readSwitch(*s, keys::kSoundsOn);
  const int limit = s->getInt(keys::kPlayLimit);
  c.limitMinutes = isPlayLimit(limit) ? limit : 0;
  return c;
}

void applyStoredGrownUpChoices() {
  const GrownUpChoices c = readGrownUpChoices();
  setChannelOn(AudioChannel::Music, c.music);
  setChannelOn(AudioChannel::Sounds, c.sounds);
}

namespace {
const bool registered = [] {
  // A fresh run starts with the stored switches when the store is already there (the app sets
  // it up first, so the menu's music never starts loud), else with both on until it is read.
  registerRunStateReset([] { applyStoredGrownUpChoices(); });
  return true;
}();
}  // namespace

}  // namespace ll::game
