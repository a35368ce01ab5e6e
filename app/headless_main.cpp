// little-loco-headless: plays a scenario file on the headless host with the game's scene files
// and reports the first expectation that does not hold. Exit 0: all held; 1: a line failed
// (or did not parse); 2: bad usage. The format: docs/scenarios.md.

#define SDL_MAIN_HANDLED
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "game/state/language.h"
#include "app/scenario/scenario.h"
#include "app/scenario/scenario_runner.h"
#include "platform/audio/audio_device.h"
#include "platform/log/log.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/scene/asset_catalog.h"
#include "platform/scene/scene_file.h"
#include "platform/services/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: little-loco-headless --scenario FILE [--scenes DIR] [--settings FILE] [--screenshots DIR] "
    "[--assets DIR] [--screen WxH]\n"
    "  --scenario FILE     the scenario to play (docs/scenarios.md)\n"
    "  --scenes DIR        the scene files (default: the built scenes)\n"
    "  --settings FILE     a settings file to use and keep (default: fresh settings in memory)\n"
    "  --screenshots DIR   where `screenshot NAME` writes NAME.png (default: screenshots skipped)\n"
    "  --assets DIR        the built art, sounds and fonts (default: the build's assets)\n"
    "  --screen WxH        the screen's size in pixels (default: 1500x1000)\n";

// An empty path stands for an option not given: the scenario is then refused, settings and
// screenshots are left off, and main fills in scenes and assets.
struct Args {
  fs::path scenario, scenes, settings, screenshots, assets;
  int screenW = static_cast<int>(ll::scenario::kScreenWidth), screenH = static_cast<int>(ll::scenario::kScreenHeight);
};

int usage(const std::string& problem) {
  std::cerr << "little-loco-headless: " << problem << "\n" << kUsage;
  return 2;
}

// With an error_code, is_directory gives false instead of throwing when the path cannot be
// examined, so the source scenes take over then too. main checks that the folder returned exists.
fs::path defaultScenesDir() {
  const fs::path built = LL_BUILT_SCENES_DIR;
  std::error_code ec;
  if (fs::is_directory(built, ec)) return built;
  return LL_SOURCE_SCENES_DIR;
}

// An empty file gives an empty text, not nullopt: copying no characters sets a fail state on the
// string stream, while the checks look at the file stream alone.
std::optional<std::string> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

// The options, the input paths and the scenario's syntax are settled before sounds and texts are
// loaded, so a mistake in them ends the run early. What the runner borrows (catalogue, settings,
// renderer) is declared ahead of it and so outlives it.
int main(int argc, char** argv) {
  Args args;
  args.assets = LL_DEFAULT_ASSET_DIR;
  bool scenesGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    // Options are taken from left to right, so a bad one before --help ends the run with status 2
    // and the help is not reached.
    if (opt == "--help" || opt == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (opt == "--screen") {
      if (i + 1 >= argc) return usage(opt + " needs a value");
      std::string problem;
      const std::string value = argv[++i];
      if (!ll::scenario::parseScreenSize(value, args.screenW, args.screenH, problem))
        return usage("--screen " + ll::log::printable(value, 40) + ": " + problem);
      continue;
    }
    // The remaining options each take a path, so picking the field here lets them share one check
    // and one assignment. An option given twice keeps its last value.
    fs::path* target = opt == "--scenario"      ? &args.scenario
                       : opt == "--scenes"      ? &args.scenes
                       : opt == "--settings"    ? &args.settings
                       : opt == "--screenshots" ? &args.screenshots
                       : opt == "--assets"      ? &args.assets
                                                : nullptr;
    if (!target) return usage("unknown option \"" + ll::log::printable(opt, 40) + "\"");
    // The count is tested first because argv[argc] is null and a string_view must not be built
    // from null. Empty values are refused, so an empty path after the loop can only mean that the
    // option was not given.
    if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return usage(opt + " needs a value");
    *target = argv[++i];
    if (opt == "--scenes") scenesGiven = true;
  }
  if (args.scenario.empty()) return usage("--scenario FILE is required");
  if (!scenesGiven) args.scenes = defaultScenesDir();

  std::error_code ec;
  const auto shownPath = [](const fs::path& p) { return ll::log::printable(p.string(), 200); };
  if (!fs::is_regular_file(args.scenario, ec)) return usage("no scenario file at " + shownPath(args.scenario));
  if (!fs::is_directory(args.scenes, ec)) return usage("no scenes folder at " + shownPath(args.scenes));
  // On failure file_size returns the largest value of its type, so a file whose size cannot be
  // read is refused here too. The limit comes before readFile, which takes the whole file into
  // memory.
  if (fs::file_size(args.scenario, ec) > ll::scenario::kMaxScenarioBytes)
    return usage(shownPath(args.scenario) + " is larger than " + std::to_string(ll::scenario::kMaxScenarioBytes) +
                 " bytes");
  const auto text = readFile(args.scenario);
  if (!text) return usage("cannot read " + shownPath(args.scenario));
  const std::string label = ll::log::printable(args.scenario.filename().string(), 100);

  const ll::scenario::ParseResult parsed = ll::scenario::parseScenario(*text);
  if (parsed.error) {
    const ll::scenario::Failure f{parsed.error->line, parsed.error->source, parsed.error->message};
    std::cerr << "little-loco-headless: " << ll::scenario::formatFailure(label, f) << "\n";
    return 1;
  }

  // Scene files are checked against the shipped art and sounds, as the game loads them.
  const ll::AssetCatalog catalog = ll::AssetCatalog::fromFolder(args.assets);
  // As the game does: every recipe checked, each clip made when first asked for.
  std::vector<std::string> soundErrors = ll::soundBank().planFolder((args.assets / "sounds").string());
  // Clips are made ready only when the folder could be planned without errors. Either kind of
  // error becomes a warning and the scenario still plays, whereas the desktop game ends with
  // status 1.
  if (soundErrors.empty()) soundErrors = ll::soundBank().makePlanned({}, ll::SoundBank::Rest::WhenAsked);
  for (const std::string& e : soundErrors) ll::log::warning(e);
  // The grown-ups' words; the device's language is English here unless a scenario says otherwise.
  ll::game::loadTextTables(args.assets);

  // Stays null without --settings. The options get a bare pointer to it, so it has to live until
  // the runner is gone.
  std::unique_ptr<ll::FileSettings> fileSettings;
  if (!args.settings.empty()) fileSettings = std::make_unique<ll::FileSettings>(args.settings);

  ll::scenario::RunnerOptions options;
  // The provider is given the catalogue's address, so the catalogue must stay alive as long as
  // scenes can be loaded.
  options.scenes = ll::fileSceneProvider(ll::SceneLoadOptions{args.scenes, &catalog});
  options.settings = fileSettings.get();
  options.screenWidth = static_cast<float>(args.screenW);
  options.screenHeight = static_cast<float>(args.screenH);
  std::unique_ptr<ll::OffscreenRenderer> renderer;
  if (!args.screenshots.empty()) {
    // create_directories also returns false for a folder that is there already, so its result says
    // little; is_directory decides.
    fs::create_directories(args.screenshots, ec);
    if (!fs::is_directory(args.screenshots, ec)) return usage("cannot make the folder " + shownPath(args.screenshots));
    options.screenshotDir = args.screenshots;
    options.screenshot = [&](const fs::path& file) -> std::string {
      // Made at the first screenshot, so runs that take none load no pictures.
      if (!renderer)
        renderer = std::make_unique<ll::OffscreenRenderer>(args.screenW, args.screenH, args.assets);
      // A renderer that failed to start is kept, so each later screenshot returns its error
      // instead of trying to build another.
      if (!renderer->ok()) return renderer->error();
      renderer->drawFrame();
      if (!renderer->writePng(file)) return "cannot write " + file.string();
      return "";
    };
  }

  int status = 0;
  {
    // The block destroys the runner before the renderer is reset, since the screenshot callback
    // handed to it refers to that renderer. The options are moved from here and must not be read
    // afterwards.
    ll::scenario::ScenarioRunner runner(std::move(options));
    if (const auto failure = runner.run(parsed.scenario)) {
      std::cerr << "little-loco-headless: " << ll::scenario::formatFailure(label, *failure) << "\n";
      status = 1;
    }
  }
  renderer.reset();
  if (status == 0)
    std::cout << "little-loco-headless: " << label << ": " << parsed.scenario.commands.size()
              << " commands played, every expectation held\n";
  return status;
}
