// little-loco-monkey: the monkey player over the shipped scenes on the headless host
// (app/monkey/monkey.h). Exit 0: it played its time through; 1: it found trouble (stuck,
// growing); 2: bad usage. docs/testing.md has the sizes to run it at.

#define SDL_MAIN_HANDLED
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "game/state/language.h"
#include "app/monkey/monkey.h"
#include "app/scenario/scenario_runner.h"
#include "platform/audio/audio_device.h"
#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/scene/asset_catalog.h"
#include "platform/scene/scene_file.h"
#include "platform/services/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: little-loco-monkey [--seed N] [--minutes M] [--stuck-minutes M] [--every-scene] [--scenes DIR] [--assets DIR]\n"
    "  --seed N           the seed of the random play (default 1)\n"
    "  --minutes M        game minutes to play, at 60 frames a second (default 10)\n"
    "  --stuck-minutes M  no scene change for this long fails (default 20)\n"
    "  --every-scene      fails unless every scene file of the scenes folder was reached\n"
    "  --scenes DIR       the scene files (default: the built scenes)\n"
    "  --assets DIR       the built art, sounds and fonts (default: the build's assets)\n";

int usage(const std::string& problem) {
  std::cerr << "little-loco-monkey: " << problem << "\n" << kUsage;
  return 2;
}

bool parseNumber(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc{} && p == end && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path scenes = LL_BUILT_SCENES_DIR, assets = LL_DEFAULT_ASSET_DIR;
  ll::monkey::Options options;
  options.playSeconds = 600;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--help" || opt == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (opt == "--every-scene") {
      options.requireEveryScene = true;
      continue;
    }
    if (i + 1 >= argc) return usage(opt + " needs a value");
    const std::string value = argv[++i];
    double n = 0;
    if (opt == "--scenes") scenes = value;
    else if (opt == "--assets") assets = value;
    else if (opt == "--seed" && parseNumber(value, n)) options.seed = static_cast<std::uint64_t>(n);
    else if (opt == "--minutes" && parseNumber(value, n)) options.playSeconds = n * 60;
    else if (opt == "--stuck-minutes" && parseNumber(value, n) && n > 0) options.stuckSeconds = n * 60;
    else if (opt == "--seed" || opt == "--minutes" || opt == "--stuck-minutes")
      return usage(opt + " needs a number, not \"" + value + "\"");
    else return usage("unknown option \"" + opt + "\"");
  }
  std::error_code ec;
  if (!fs::is_directory(scenes, ec)) return usage("no scenes folder at " + scenes.string());
  // Every scene file (not the prefabs below) is a scene the run is told to reach.
  for (const auto& entry : fs::directory_iterator(scenes, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
      options.everyScene.push_back(entry.path().stem().string());
  std::sort(options.everyScene.begin(), options.everyScene.end());

  const ll::AssetCatalog catalog = ll::AssetCatalog::fromFolder(assets);
  for (const std::string& e : ll::soundBank().loadFolder((assets / "sounds").string())) ll::log::warning(e);
  // The grown-ups' words; the device's language is English here unless a scenario says otherwise.
  ll::game::loadTextTables(assets);

  // Progress is kept across the relaunches after a quit, as on a phone.
  ll::MemorySettings settings;
  ll::scenario::RunnerOptions runnerOptions;
  runnerOptions.scenes = ll::fileSceneProvider(ll::SceneLoadOptions{scenes, &catalog});
  runnerOptions.settings = &settings;
  options.progress = [](const std::string& line) { std::cerr << line << "\n"; };

  ll::monkey::Report report;
  {
    ll::scenario::ScenarioRunner runner(std::move(runnerOptions));
    ll::monkey::Monkey monkey(runner, options);
    report = monkey.play();
    // Where it stopped, for the one reading the failure: every run-long value.
    if (!report.ok()) {
      std::string values;
      for (const auto& [name, read] : ll::runValues()) values += (values.empty() ? "" : ", ") + name + "=" + read();
      std::cerr << "little-loco-monkey: run values when it stopped: " << values << "\n";
    }
  }
  std::cout << "little-loco-monkey: seed " << options.seed << "\n" << ll::monkey::formatReport(report);
  if (!report.ok()) {
    std::cerr << "little-loco-monkey: " << report.failure << "\n";
    return 1;
  }
  return 0;
}
