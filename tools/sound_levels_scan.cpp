/*
 * Walks the object trees of the scene and prefab JSON files and gathers each distinct pair of
 * sound and volume into one map, then adds the sounds scripts play by name. A pair keeps the first
 * place it was found.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "tools/sound_levels.h"

namespace ll::tools {
namespace {

// Played by name from code at full volume (the scripts' own answers to a touch).
const char* const kPlayedFromCode[] = {"boop", "tick", "hold_rise", "fanfare", "paint", "ring_empty", "star_cheer"};

void walk(const nlohmann::json& object, const std::string& where, const std::set<std::string>& sounds,
          std::map<SoundUse, std::string>& out) {
  if (!object.is_object()) return;
  const std::string path = where + "/" + object.value("name", std::string("?"));
  double sourceVolume = 1.0;
  const nlohmann::json components = object.value("components", nlohmann::json::array());
  // Needs its own pass before the fields are read, since a script may be listed ahead of the
  // AudioSource whose volume it takes. With several sources the last one counts.
  for (const nlohmann::json& c : components)
    if (c.is_object() && c.value("type", std::string()) == "AudioSource")
      sourceVolume = c.value("volume", 1.0);
  for (const nlohmann::json& c : components) {
    if (!c.is_object()) continue;
    const bool source = c.value("type", std::string()) == "AudioSource";
    const bool button = c.value("type", std::string()) == "Button";
    for (const auto& [key, value] : c.items()) {
      if (!value.is_string() || !sounds.count(value.get<std::string>())) continue;
      // With a source at 0.4 on the object, a script field holding "tick" gives (tick, 0.4), while
      // a Button's gives (tick, 1.0).
      const double volume = source ? c.value("volume", 1.0) : button ? 1.0 : sourceVolume;
      out.emplace(SoundUse{value.get<std::string>(), volume}, path + " " + key);
    }
  }
  for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) walk(child, path, sounds, out);
}

}  // namespace

std::map<SoundUse, std::string> soundUses(const std::filesystem::path& scenesDir, const std::set<std::string>& sounds) {
  std::map<SoundUse, std::string> out;
  // The directory iterator does not descend into subfolders, so prefabs is named separately.
  for (const std::filesystem::path& dir : {scenesDir, scenesDir / "prefabs"}) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
      if (scene.is_discarded()) continue;
      for (const nlohmann::json& o : scene.value("objects", nlohmann::json::array()))
        walk(o, entry.path().stem().string(), sounds, out);
    }
  }
  // Comes last, so a pair already found in a scene at 1.0 keeps that place.
  for (const char* name : kPlayedFromCode)
    if (sounds.count(name)) out.emplace(SoundUse{name, 1.0}, "played by a script");
  return out;
}

}  // namespace ll::tools
