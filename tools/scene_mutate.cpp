// ll-scene-mutate: feeds the scene loader mutated copies of the shipped scene and prefab files
// (bytes flipped, cut and repeated; numbers, texts and nesting swapped for hostile ones; prefabs
// made to include each other) and plays every one that loads for a few frames with physics and
// offscreen drawing. A mutant must either load or fail with a bounded, printable error list;
// nothing may crash, assert or hang. Usage: docs/tools.md.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/state/language.h"
#include "platform/audio/audio_device.h"
#include "platform/host/headless_host.h"
#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/loop/world.h"
#include "platform/physics/box2d_world.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/scene/asset_catalog.h"
#include "platform/scene/scene_file.h"
#include "platform/services/advertising.h"
#include "platform/services/app_control.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"
#include "platform/services/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: ll-scene-mutate [--count N] [--seed S] [--frames F] [--scenes DIR] [--assets DIR] [--no-draw]\n"
    "                       [--keep DIR]\n"
    "  --count N     mutants to try (default 300)\n"
    "  --seed S      the random seed (default 1); the same seed tries the same mutants\n"
    "  --frames F    frames each loaded mutant plays (default 10)\n"
    "  --scenes DIR  the scene files to mutate (default: the source scenes)\n"
    "  --seeds DIR   more files to mutate, with every kind of component (default: tools/mutation-seeds;\n"
    "                \"none\" for none)\n"
    "  --assets DIR  the built assets, for the picture and sound names and drawing\n"
    "  --no-draw     play the frames without drawing them\n"
    "  --keep DIR    where a mutant that breaks a rule is written (default: not kept)\n"
    "  --verbose     let the engine's warnings through to stderr (hidden by default)\n"
    "  --only N      make the mutants as usual but load and play only mutant N (to look at one again)\n";

// The defaults for the folders come from macros that the build must define. An empty seeds path
// skips that folder, and an empty keep path means that no mutant is saved.
struct Options {
  long count = 300;
  unsigned seed = 1;
  int frames = 10;
  fs::path scenes = LL_SOURCE_SCENES_DIR;
  fs::path seeds = LL_MUTATION_SEEDS_DIR;
  fs::path assets = LL_DEFAULT_ASSET_DIR;
  bool draw = true;
  bool verbose = false;
  // Negative means play each mutant. The command line accepts no negative number, so this value
  // stays distinct from a request for mutant 0.
  long only = -1;
  fs::path keep;
};

// Read as binary, so the bytes reach the mutator unchanged. A file that cannot be opened reads as
// an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the whole text is on its way to the
// file before the loader opens it. An existing file is replaced.
void writeAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

struct Seed {
  std::string name;  // scene name, or prefab name
  bool prefab = false;
  std::string text;
};

// Snippets no real scene holds, spliced in where a value could stand.
const std::vector<std::string>& hostileValues() {
  // Built once on the first call and shared afterwards, because the long strings at the end are
  // costly to make for each mutation.
  static const std::vector<std::string> v = [] {
    // The numbers sit at the edges of common types: 1e39 fits a double but not a float, 2147483648
    // is one more than a signed 32-bit integer holds, and -9223372036854775809 one less than a
    // signed 64-bit one holds. The texts carry control characters, a direction override and path
    // pieces.
    std::vector<std::string> out = {
        "1e39", "-1e39", "9e18", "-9e18", "3.4e38", "1e30", "1e-45", "-0", "1e308", "18446744073709551615",
        "-9223372036854775809", "2147483648", "0", "-1", "null", "true", "[]", "{}", "\"\"",
        "[1e39, 0]", "[9e18, 9e18, 9e18]", "[0, 0, 1e-30]", "[1e30, 1e30]", "[-1, -1]",
        "\"\\u001b[2J\\u001b]0;x\\u0007\"", "\"\\u0000\"", "\"\\u202e\"", "\"../../etc/passwd\"", "\"#99999999999\"",
        "\"..\"", "\".\"", "\"/\"", "\"a//b\"",
    };
    out.push_back("\"" + std::string(20'000, 'A') + "\"");
    // Balanced brackets, so the parser has to deal with the depth itself and cannot stop at a
    // syntax error.
    out.push_back(std::string(300, '[') + std::string(300, ']'));
    std::string deep;
    // Each round opens one object and one array, so 100 nested children make 200 levels of JSON;
    // the second loop closes them in matching order.
    for (int i = 0; i < 100; ++i) deep += R"({"name": "D", "children": [)";
    deep += "{}";
    for (int i = 0; i < 100; ++i) deep += "]}";
    out.push_back(deep);
    return out;
  }();
  return v;
}

// Turns a text into a damaged copy, using one random stream for the whole run. Each call moves
// that stream on, so what mutant n becomes depends on the calls before it; the caller must call
// mutate() even for a mutant it will not play.
class Mutator {
 public:
  Mutator(unsigned seed, std::vector<std::string> prefabNames) : rng_(seed), prefabs_(std::move(prefabNames)) {}

  std::string mutate(std::string text) {
    // One to three rounds, each working on the result of the one before, so a later round may meet
    // text that is no longer JSON or is empty.
    const int n = 1 + static_cast<int>(pick(3));
    for (int i = 0; i < n; ++i) text = once(std::move(text));
    return text;
  }

 private:
  // Returns an index from 0 to n - 1. For n = 0 the bound n - 1 would wrap round to a huge number,
  // so 0 comes back instead; callers still have to check for an empty list before indexing.
  std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  // Positions just after which a JSON value may start.
  std::vector<std::size_t> valueStarts(const std::string& t) const {
    // Collects the places after a colon, an opening bracket or a comma outside strings. For {"a":
    // [1, 2]} these are 5, 7 and 9. A comma between two members of an object counts too, so a
    // place may have a key after it, and the last one can equal the text's length.
    std::vector<std::size_t> at;
    bool inString = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const char c = t[i];
      if (inString) {
        // Steps over the escaped character, so that an escaped quote does not end the string
        // early.
        if (c == '\\') ++i;
        else if (c == '"') inString = false;
        continue;
      }
      if (c == '"') inString = true;
      else if (c == ':' || c == '[' || c == ',') at.push_back(i + 1);
    }
    return at;
  }

  // The extent of the value starting at `from` (after blanks): a number, string or literal.
  std::size_t valueEnd(const std::string& t, std::size_t from) {
    // For an array or object the result is the place of its opening bracket, so a bracket right at
    // `from` gives an empty extent; callers use that to tell these from simple values.
    std::size_t i = from;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\n')) ++i;
    if (i < t.size() && t[i] == '"') {
      for (++i; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
      // In a string that is cut off, i can run past the end of the text, so the result is held to
      // its length.
      return std::min(i + 1, t.size());
    }
    while (i < t.size() && t[i] != ',' && t[i] != ']' && t[i] != '}' && t[i] != '[' && t[i] != '{') ++i;
    // A number or literal runs up to the next comma or bracket, so blanks after it belong to the
    // extent.
    return i;
  }

  std::string once(std::string t) {
    // An earlier round can cut the text down to nothing. The cases below index into the text, so
    // an empty one becomes a lone brace instead.
    if (t.empty()) return "{";
    const std::size_t pos = pick(t.size());
    // Most mutations keep the file JSON, so they reach the readers behind the parser.
    switch (pick(20)) {
      // Of the twenty equal draws, 0 to 4 damage raw bytes (25%), 5 to 11 put in a hostile value
      // (35%), 12 and 13 add includes (10%), 14 to 17 change a number (20%), and the last two move
      // a stretch (10%).
      case 0:  // flip a byte
        t[pos] = static_cast<char>(t[pos] ^ (1 << pick(8)));
        return t;
      case 1:  // cut a stretch
        // Takes out 1 to 64 bytes; erase stops at the end of the text when fewer are left.
        return t.erase(pos, pick(64) + 1);
      case 2: {  // repeat a stretch
        const std::string piece = t.substr(pos, pick(200) + 1);
        return t.insert(pos, piece);
      }
      case 3:  // cut the file short
        return t.substr(0, pos);
      case 4:  // a byte-order mark or stray bytes in front
        // The second text needs its explicit length: it begins with a zero byte and would
        // otherwise be taken as empty.
        return (pick(2) ? std::string("\xEF\xBB\xBF") : std::string("\x00\xff", 2)) + t;
      case 5:
      case 6:
      case 7:
      case 8:
      case 9:
      case 10:
      case 11: {  // a value swapped for a hostile one
        const auto starts = valueStarts(t);
        if (starts.empty()) return t;
        const std::size_t at = starts[pick(starts.size())];
        const std::size_t end = valueEnd(t, at);
        // When an array or object opens right here, it is kept and the hostile value goes in front
        // of it as one more element, hence the comma.
        if (end <= at || t[at] == '[' || t[at] == '{') return t.insert(at, hostileValues()[pick(hostileValues().size())] + ",");
        // In {"x": 5} the place is 5 and the end 7, so the blank and the digit go together and the
        // result is, for instance, {"x":1e39}.
        return t.replace(at, end - at, hostileValues()[pick(hostileValues().size())]);
      }
      case 12:
      case 13: {  // an include of some prefab, many times over
        const auto starts = valueStarts(t);
        if (starts.empty() || prefabs_.empty()) return t;
        const std::size_t at = starts[pick(starts.size())];
        std::string includes;
        // A mutated prefab may include itself. With twelve includes in one file, the second level
        // would already ask for 144 copies, so this tests the loader's limit on total size as well
        // as on depth.
        const std::size_t times = 1 + pick(12);
        for (std::size_t i = 0; i < times; ++i)
          includes += R"({"prefab": ")" + prefabs_[pick(prefabs_.size())] + R"(", "name": "P"},)";
        return t.insert(at, includes);
      }
      case 14:
      case 15:
      case 16:
      case 17: {  // a number made another that a file may hold: the mutant loads and plays
        const auto starts = valueStarts(t);
        if (starts.empty()) return t;
        // Blanks are skipped first here, because the test below looks at the first character to
        // decide whether the value is a number.
        std::size_t at = starts[pick(starts.size())];
        while (at < t.size() && (t[at] == ' ' || t[at] == '\n')) ++at;
        const std::size_t end = valueEnd(t, at);
        // An empty extent, which includes a place at the very end of the text, is turned away
        // before the character is read. Values that are not numbers leave the text as it is.
        if (end <= at || !(t[at] == '-' || (t[at] >= '0' && t[at] <= '9'))) return t;
        static const char* kPlausible[] = {"0", "-1", "0.5", "1e-6", "-250.5", "3", "99999", "-99999", "1e-30", "720"};
        return t.replace(at, end - at, kPlausible[pick(std::size(kPlausible))]);
      }
      default: {  // a stretch from elsewhere in the file dropped in here
        const std::size_t from = pick(t.size());
        return t.insert(pos, t.substr(from, pick(400) + 1));
      }
    }
  }

  std::mt19937 rng_;
  std::vector<std::string> prefabs_;
};

// Why an error text breaks the promise of docs/scene-format.md, or nothing.
std::optional<std::string> badError(const std::string& error) {
  if (error.empty()) return "a failed load said nothing";
  std::size_t lines = 0, start = 0;
  // Runs while start is at most the size, so an ending newline counts as one more, empty line. The
  // step to end + 1 passes the size after the last line and ends the loop.
  while (start <= error.size()) {
    std::size_t end = error.find('\n', start);
    if (end == std::string::npos) end = error.size();
    ++lines;
    if (end - start > 1100) return "an error line of " + std::to_string(end - start) + " bytes";
    start = end + 1;
  }
  // One line more than the limit on faults is accepted.
  if (lines > ll::kMaxReportedFaults + 1) return std::to_string(lines) + " error lines";
  for (char c : error) {
    const auto u = static_cast<unsigned char>(c);
    // Only newline and printable ASCII pass, so even valid UTF-8 must arrive escaped. The cast
    // matters where char is signed: bytes from 0x80 up would otherwise be negative.
    if (c != '\n' && (u < 0x20 || u >= 0x7f)) return "an unescaped byte in the error";
  }
  return std::nullopt;
}

int usage(const std::string& problem) {
  std::fprintf(stderr, "ll-scene-mutate: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

// Reads the options, gathers the files, copies them to a scratch folder and checks that the scenes
// load unchanged. Then each turn writes one mutant over its file, loads and plays it, judges the
// outcome and puts the file back. The exit status is 0 when no rule was broken, 1 when one was or
// a scene does not load as it is, and 2 when the run could not be set up.
int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--no-draw") {
      opt.draw = false;
    } else if (a == "--verbose") {
      opt.verbose = true;
    } else if (hasValue && (a == "--count" || a == "--seed" || a == "--frames" || a == "--only")) {
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      // A nonzero *end means characters were left over, as in 12x. A number too big for long comes
      // back as the largest long and fails the upper bound.
      if (*end || v < 0 || v > 100'000'000) return usage(a + " needs a whole number");
      if (a == "--count") opt.count = v;
      else if (a == "--seed") opt.seed = static_cast<unsigned>(v);
      else if (a == "--only") opt.only = v;
      else opt.frames = static_cast<int>(std::min(v, 10'000L));
    } else if (hasValue && a == "--scenes") {
      opt.scenes = argv[++i];
    } else if (hasValue && a == "--seeds") {
      opt.seeds = argv[++i];
      if (opt.seeds == "none") opt.seeds.clear();
    } else if (hasValue && a == "--assets") {
      opt.assets = argv[++i];
    } else if (hasValue && a == "--keep") {
      opt.keep = argv[++i];
    } else {
      return usage("unknown option or missing value: " + ll::log::printable(a, 40));
    }
  }

  std::vector<Seed> seeds;
  std::vector<std::string> prefabNames;
  std::error_code ec;
  for (const fs::path& root : {opt.scenes, opt.seeds}) {
    if (root.empty()) continue;
    for (const auto& [folder, prefab] : {std::pair{root, false}, std::pair{root / "prefabs", true}}) {
      ec.clear();
      // A folder that does not exist sets ec and simply adds no files, so a root without a prefabs
      // folder is fine.
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file()) {
          seeds.push_back({it->path().stem().string(), prefab, readAll(it->path())});
          if (prefab) prefabNames.push_back(it->path().stem().string());
        }
    }
  }
  if (seeds.empty()) return usage("no scene files in " + opt.scenes.string());
  // Files are later picked by index, so they are put in order by name; directory iteration
  // promises no order.
  std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.name < b.name; });
  // These pointers lead into seeds, so that vector must not grow or be sorted again from here on.
  std::vector<const Seed*> scenes;
  for (const Seed& s : seeds)
    if (!s.prefab) scenes.push_back(&s);

  // A scratch scenes folder: the shipped files, with one of them swapped for each mutant.
  const fs::path work = fs::temp_directory_path() / ("ll-scene-mutate-" + std::to_string(::getpid()));
  fs::remove_all(work, ec);
  fs::create_directories(work / "prefabs");
  // Writes each file back in its original form, prefabs into their own subfolder where the loader
  // expects them.
  const auto restore = [&] {
    for (const Seed& s : seeds) writeAll((s.prefab ? work / "prefabs" : work) / (s.name + ".json"), s.text);
  };
  restore();

  const ll::AssetCatalog catalog = ll::AssetCatalog::fromFolder(opt.assets);
  ll::game::loadTextTables(opt.assets);
  (void)ll::soundBank().loadFolder((opt.assets / "sounds").string());
  // The mutants make the engine warn a great deal; what this command says goes to stdout.
  if (!opt.verbose) {
    std::fflush(stderr);
    if (std::FILE* null = std::freopen("/dev/null", "w", stderr); !null) return 2;
  }
  std::unique_ptr<ll::OffscreenRenderer> screen;
  if (opt.draw) {
    screen = std::make_unique<ll::OffscreenRenderer>(300, 200, opt.assets);
    if (!screen->ok()) return usage("cannot draw: " + screen->error() + " (build the assets, or pass --no-draw)");
  }
  ll::MemorySettings settings;
  ll::RecordingAdService ads(settings);
  ll::RecordingAppControl app;
  ll::FixedReachability net(true);
  ll::HeadlessHost host(300, 200);

  // The files as they are must load, or the mutants would test nothing behind the first fault.
  for (const Seed* s : scenes) {
    host.restart();
    ll::SceneBuild b = ll::loadSceneFile(s->name, {work, &catalog});
    if (!b.scene) {
      std::printf("ll-scene-mutate: %s.json does not load as it is:\n%s\n", s->name.c_str(), b.error.c_str());
      return 1;
    }
  }

  Mutator mutator(opt.seed, prefabNames);
  // A second generator picks the files, so the number of draws a mutation uses up does not affect
  // which file comes next. The changed seed keeps the two streams from being the same.
  std::mt19937 choose(opt.seed ^ 0x5eedu);
  long loaded = 0, refused = 0, broken = 0;
  double slowest = 0;
  long slowestIndex = -1;
  const auto start = std::chrono::steady_clock::now();
  for (long n = 0; n < opt.count; ++n) {
    const Seed& seed = seeds[std::uniform_int_distribution<std::size_t>(0, seeds.size() - 1)(choose)];
    const std::string mutant = mutator.mutate(seed.text);
    const fs::path file = (seed.prefab ? work / "prefabs" : work) / (seed.name + ".json");
    writeAll(file, mutant);
    // A mutated prefab is reached through a scene; a mutated scene is loaded itself.
    const std::string sceneName =
        seed.prefab ? scenes[std::uniform_int_distribution<std::size_t>(0, scenes.size() - 1)(choose)]->name
                    : seed.name;
    // Skipped only after the draws from both generators, so mutant N comes out the same as in a
    // run that plays them all. The file is put back because the next mutant expects the others
    // unchanged.
    if (opt.only >= 0 && n != opt.only) {
      writeAll(file, seed.text);
      continue;
    }

    const auto t0 = std::chrono::steady_clock::now();
    ll::log::clear();
    // Each mutant starts from an empty world, a fixed screen size, fresh run state, new physics
    // and the same services, so that nothing left by the one before affects it.
    host.restart();
    host.setScreenSize(300, 200);
    ll::resetRunState();
    ll::installPhysics();
    ll::services() = ll::Services{&settings, &ads, &app, &net};
    ll::SceneBuild built = ll::loadSceneFile(sceneName, {work, &catalog});
    std::optional<std::string> fault;
    if (built.scene) {
      ++loaded;
      // This first build only shows whether the file loads. It is dropped before the scene is
      // loaded again through the provider, so its objects do not live beside those being played.
      built.scene.reset();
      host.useScenes(ll::fileSceneProvider({work, &catalog}));
      ll::world::loadScene(sceneName);
      for (int f = 0; f < opt.frames; ++f) {
        host.frame();
        if (screen) screen->drawFrame();
      }
      // Looser than badError(): only control bytes below 0x20 other than newline count as a fault
      // here, and the length of the lines is not checked.
      for (const std::string& m : ll::log::engineMessages())
        for (char c : m)
          if (c != '\n' && static_cast<unsigned char>(c) < 0x20) fault = "an unescaped control byte in a log line";
    } else {
      ++refused;
      fault = badError(built.error);
    }
    // The world goes first, while the provider and services its objects may use are still in
    // place; only then are those taken away.
    host.restart();
    host.useScenes(nullptr);
    ll::services() = ll::Services{};
    // Covers loading, playing and clearing up. The time is only reported: a slow mutant does not
    // count as broken.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (took > slowest) {
      slowest = took;
      slowestIndex = n;
    }
    // A mutant asked for by number is saved even when it breaks no rule, so that it can be looked
    // at.
    if (opt.only >= 0 && !opt.keep.empty()) {
      fs::create_directories(opt.keep, ec);
      writeAll(opt.keep / ("mutant-" + std::to_string(n) + "-" + file.filename().string()), mutant);
    }
    if (fault) {
      ++broken;
      std::printf("ll-scene-mutate: mutant %ld of %s: %s\n", n, file.filename().string().c_str(), fault->c_str());
      if (!opt.keep.empty()) {
        fs::create_directories(opt.keep, ec);
        writeAll(opt.keep / ("mutant-" + std::to_string(n) + "-" + file.filename().string()), mutant);
      }
    }
    // Puts the original back, so that just one file differs from the shipped set at any time.
    writeAll(file, seed.text);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove_all(work, ec);
  screen.reset();
  std::printf("ll-scene-mutate: %ld mutants of %zu files (seed %u): %ld loaded and played %d frames, %ld refused with "
              "a clear error, %ld broke a rule; slowest %.3f s (mutant %ld), %.1f s in all\n",
              opt.count, seeds.size(), opt.seed, loaded, opt.frames, refused, broken, slowest, slowestIndex, seconds);
  return broken == 0 ? 0 : 1;
}
