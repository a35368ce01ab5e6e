// Which sound plays at which volume: read from the scene files (an AudioSource's clip at the
// source's volume, a button's click at full volume, a script's sound field at the volume of the
// source on its object) plus the few sounds the scripts play by name. The loudness test and
// ll-sound-levels both use it, so the table a developer prints is the one the test holds.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace ll::tools {

struct SoundUse {
  std::string sound;
  double volume = 1.0;
  bool operator<(const SoundUse& o) const { return sound != o.sound ? sound < o.sound : volume < o.volume; }
};

// Every (sound, volume) the game plays, with one place each is played from. `sounds` are the
// names of the shipped recipes: a string field naming one of them counts as a use.
std::map<SoundUse, std::string> soundUses(const std::filesystem::path& scenesDir, const std::set<std::string>& sounds);

}  // namespace ll::tools
