// ll-sound-levels: prints every shipped sound's loudness at each volume the game plays it
// (its loudest K-weighted 100 ms window, LUFS) beside the target window the tests hold.
// Usage: ll-sound-levels [SOUNDS_DIR SCENES_DIR]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/audio/loudness.h"
#include "platform/audio/sound_levels_target.h"
#include "platform/audio/synth.h"
#include "tools/sound_levels.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // Both folders must be given together: a single argument is ignored and the source tree's own
  // folders are used.
  const fs::path soundsDir = argc > 2 ? fs::path(argv[1]) : fs::path(LL_SOURCE_DIR) / "assets" / "sounds";
  const fs::path scenesDir = argc > 2 ? fs::path(argv[2]) : fs::path(LL_SOURCE_DIR) / "scenes";
  std::map<std::string, ll::SynthResult> clips;
  std::map<std::string, bool> loops;
  for (const auto& entry : fs::directory_iterator(soundsDir)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions turned off, malformed JSON gives a discarded value instead of ending the
    // program.
    const nlohmann::json recipe = nlohmann::json::parse(in, nullptr, false);
    const std::string name = entry.path().stem().string();
    clips[name] = ll::synthesize(recipe);
    loops[name] = ll::parseRecipe(recipe).recipe.loop;
  }
  // Holds the keys of clips, and soundUses returns only names from this set, so clips.at below
  // cannot miss. Clips that failed to synthesize stay in, so a use of one still gets a row with
  // its error.
  std::set<std::string> names;
  for (const auto& [n, c] : clips) names.insert(n);
  std::printf("target: effects %.0f LUFS +-%.0f dB, music %.0f to %.0f dB under them\n", ll::kEffectTargetLufs,
              ll::kEffectToleranceDb, ll::kMusicUnderMinDb, ll::kMusicUnderMaxDb);
  std::printf("%-14s %6s %8s  %s\n", "sound", "volume", "LUFS", "played from");
  // Rows come sorted by sound, then volume, so tick at 0.40 stands just before tick at 1.00. Each
  // clip is synthesized once and measured again for every volume.
  for (const auto& [use, where] : ll::tools::soundUses(scenesDir, names)) {
    const ll::SynthResult& c = clips.at(use.sound);
    if (!c.ok()) {
      std::printf("%-14s cannot be made: %s\n", use.sound.c_str(), c.error.c_str());
      continue;
    }
    std::printf("%-14s %6.2f %8.1f  %s\n", use.sound.c_str(), use.volume,
                ll::loudestWindowLufs(c.pcm, use.volume, loops[use.sound]), where.c_str());
  }
  return 0;
}
