// Every recipe in assets/sounds: it synthesises, sounds, never clips or clicks, stays under the
// music's peak, and the looping ones loop without a seam.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/audio/synth.h"
#include "tests/audio/clip_stats.h"

namespace ll {
namespace {

namespace fs = std::filesystem;

const fs::path kSoundsDir = fs::path(LL_SOURCE_DIR) / "assets" / "sounds";
constexpr const char* kMusic = "music_menu";
const std::set<std::string> kLooping{"torch", kMusic};

struct Shipped {
  RecipeDef recipe;
  PcmBuffer pcm;
};

// Synthesised once for the whole file: the music takes a moment.
const std::map<std::string, Shipped>& shipped() {
  static const std::map<std::string, Shipped> all = [] {
    std::map<std::string, Shipped> out;
    for (const auto& entry : fs::directory_iterator(kSoundsDir)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      const nlohmann::json recipe = nlohmann::json::parse(in, nullptr, false);
      RecipeResult parsed = parseRecipe(recipe);
      EXPECT_TRUE(parsed.ok()) << entry.path().filename() << ": " << parsed.error;
      SynthResult made = synthesize(recipe);
      EXPECT_TRUE(made.ok()) << entry.path().filename() << ": " << made.error;
      out[entry.path().stem().string()] = {parsed.recipe, made.pcm};
    }
    return out;
  }();
  return all;
}

TEST(ShippedSounds, EveryClipTheGameUsesIsThere) {
  for (const char* name : {"pop", "click", "snap", "press_hiss", "torch", "chime", "fanfare", "whistle", "whoosh",
                           "sparkle", "boing", "track_chug", "track_clunk", kMusic})
    EXPECT_TRUE(shipped().count(name)) << name;
}

TEST(ShippedSounds, EachSoundsWithoutClippingAndStaysSoft) {
  for (const auto& [name, s] : shipped()) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(s.pcm.samples.empty());
    EXPECT_GT(test::peak(s.pcm), 0.05f);
    EXPECT_GT(test::rms(s.pcm), 0.005f);
    EXPECT_LE(test::peak(s.pcm), kSynthCeiling + 1.0f / test::kFullScale);
    // Soft and round: the energy sits low, nothing shrill. A 2.5 kHz sine would measure 2500.
    EXPECT_LT(test::brightnessHz(s.pcm), 2500.0f);
  }
}

TEST(ShippedSounds, NothingIsLouderThanTheMusicsPeak) {
  ASSERT_TRUE(shipped().count(kMusic));
  const PcmBuffer& music = shipped().at(kMusic).pcm;
  const float musicPeak = test::peak(music);
  for (const auto& [name, s] : shipped()) EXPECT_LE(test::peak(s.pcm), musicPeak) << name;
  // Quiet enough to talk over: the tune's average level stays well under its peaks.
  EXPECT_LT(test::rms(music), 0.1f);
  EXPECT_LE(musicPeak, 0.5f);
}

TEST(ShippedSounds, OneShotClipsStartAndEndInSilence) {
  for (const auto& [name, s] : shipped()) {
    if (s.recipe.loop) continue;
    SCOPED_TRACE(name);
    const std::size_t n = s.pcm.samples.size();
    const std::size_t fiveMs = test::at(s.pcm, 0.005);
    EXPECT_EQ(s.pcm.samples.front(), 0);
    EXPECT_EQ(s.pcm.samples.back(), 0);
    EXPECT_LT(test::peak(s.pcm, n - fiveMs), 0.02f);  // the sound has died away before the clip ends
    EXPECT_LT(s.pcm.seconds(), 2.0f);                 // effects are short answers to a touch
  }
}

TEST(ShippedSounds, LoopsJoinWithoutASeam) {
  for (const std::string& name : kLooping) {
    ASSERT_TRUE(shipped().count(name)) << name;
    EXPECT_TRUE(shipped().at(name).recipe.loop) << name;
  }
  for (const auto& [name, s] : shipped()) {
    if (!s.recipe.loop) continue;
    SCOPED_TRACE(name);
    const PcmBuffer three = test::threePeriods(s.recipe);
    const std::size_t n = s.pcm.samples.size();
    ASSERT_EQ(three.samples.size(), 3 * n);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (std::abs(s.pcm.samples[i] - three.samples[n + i]) > 1) ++differing;
    EXPECT_EQ(differing, 0u) << "the loop is not the steady middle of three periods in a row";
  }
  const float musicSeconds = shipped().at(kMusic).pcm.seconds();
  EXPECT_GE(musicSeconds, 16.0f);
  EXPECT_LE(musicSeconds, 24.0f);
}

}  // namespace
}  // namespace ll
