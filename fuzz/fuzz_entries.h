#pragma once
// What each fuzzer does with one input, shared by the libFuzzer targets (fuzz/*_fuzzer.cpp)
// and by the test that replays the inputs that once went wrong (tests/fuzz). Each returns
// normally for any input; a fault shows as a crash, a sanitizer report or a failed check.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/scenario/scenario.h"
#include "game/state/language.h"
#include "platform/audio/synth.h"
#include "platform/host/set_up.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/text_table.h"
#include "platform/services/settings.h"

namespace ll::fuzz {

// A broken promise of the code under test: report it and stop, as a crash would.
inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A scene file as the game reads it; prefabs come from prefabsRoot/prefabs/.
inline void sceneFile(const std::uint8_t* data, std::size_t size, const std::filesystem::path& prefabsRoot) {
  setUpEngine();  // every module's components, as the game reads them
  // The shipped text tables, as the game reads them beside the scenes (the keys scene files name).
  static const bool textsRead = [&] {
    if (!texts().loaded())
      texts().load(prefabsRoot.parent_path() / "assets" / "texts", {game::kLanguages.begin(), game::kLanguages.end()});
    return true;
  }();
  (void)textsRead;
  SceneBuild build = loadSceneText("Fuzzed", textOf(data, size), SceneLoadOptions{prefabsRoot, nullptr});
  // Either a scene or a reason, never both, never neither.
  check(static_cast<bool>(build.scene) != !build.error.empty(), "a scene build has a scene or an error");
}

// A settings file read at start-up; whatever it held, what is read back after a set is what
// was set, and a fresh read of the saved file agrees. A file that is not ours to rewrite is
// left byte for byte as it was, and the set lives in memory.
inline void settingsFile(const std::uint8_t* data, std::size_t size, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "settings.txt";
  std::error_code ec;
  std::filesystem::remove(folder / "settings.txt.damaged", ec);
  const std::string original(textOf(data, size));
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(original.data(), static_cast<std::streamsize>(original.size()));
  }
  int before = 0;
  {
    FileSettings s(file);
    before = s.getInt("LevelPassed");
    check(s.hasKey("LevelPassed") || before == 0, "an absent key reads 0");
    s.setInt("PreviousLevel", 3);
    check(s.getInt("PreviousLevel") == 3, "a set value reads back");
    if (s.memoryOnly()) {
      std::ifstream in(file, std::ios::binary);
      const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      check(now == original, "a file kept in memory only is left as it was");
      return;
    }
  }
  FileSettings again(file);
  check(again.getInt("PreviousLevel") == 3, "a saved value survives a fresh read");
  check(again.getInt("LevelPassed") == before, "a value read at start is kept by a save");
}

// A scenario file: parsed whole, or one error naming a line of the file.
inline void scenarioFile(const std::uint8_t* data, std::size_t size) {
  const scenario::ParseResult parsed = scenario::parseScenario(textOf(data, size));
  if (parsed.error) check(parsed.error->line >= 1, "a parse error names a line");
}

// A sound recipe: a clip at a real sample rate, or an error.
inline void soundRecipe(const std::uint8_t* data, std::size_t size) {
  const SynthResult r = synthesizeText(textOf(data, size));
  if (r.ok()) check(r.pcm.sampleRate > 0, "a clip has a sample rate");
}

// A folder of this process's own for the files a fuzzer writes.
inline std::filesystem::path scratchFolder(const char* name) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::filesystem::path dir = base / (std::string("little-loco-") + name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace ll::fuzz
