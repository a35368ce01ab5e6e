// Start-up cost of the sound bank: synthesising every shipped recipe, music included.
// The game must show its first frame about 150 ms after launch, so this must stay well under 100 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/sound_bank.h"
#include "platform/audio/synth.h"

namespace {

const std::string kSoundsDir = std::string(LL_SOURCE_DIR) + "/assets/sounds";

// The whole start-up path: read the folder, parse, synthesise.
void BM_LoadSoundFolder(benchmark::State& state) {
  for (auto _ : state) {
    ll::SoundBank bank;
    const std::vector<std::string> errors = bank.loadFolder(kSoundsDir);
    if (!errors.empty()) state.SkipWithError(errors.front().c_str());
    benchmark::DoNotOptimize(bank.find("music_menu"));
  }
}
BENCHMARK(BM_LoadSoundFolder)->Unit(benchmark::kMillisecond);

// Each recipe on its own, to see which one dominates.
void BM_SynthesiseOne(benchmark::State& state, std::string file) {
  std::ifstream in(file);
  const nlohmann::json recipe = nlohmann::json::parse(in, nullptr, false);
  for (auto _ : state) {
    ll::SynthResult r = ll::synthesize(recipe);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.pcm.samples.data());
  }
}

const bool kRegistered = [] {
  for (const auto& entry : std::filesystem::directory_iterator(kSoundsDir))
    if (entry.path().extension() == ".json")
      benchmark::RegisterBenchmark(("BM_Synthesise/" + entry.path().stem().string()).c_str(), BM_SynthesiseOne,
                                   entry.path().string())
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
