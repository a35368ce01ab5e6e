// Every recipe in assets/sounds: it synthesises, sounds, never clips or clicks, plays at the loudness
// the mix is balanced to, and the looping ones loop without a seam.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/audio/loudness.h"
#include "platform/audio/sound_levels_target.h"
#include "platform/audio/synth.h"
#include "tests/audio/clip_stats.h"
#include "tools/sound_levels.h"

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
                           "sparkle", "boing", "track_chug", "track_clunk", "boop", "tick", "hold_rise", "paint", kMusic})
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

// Balanced by loudness as heard: every effect, at each volume a scene plays it, within the
// target window, and the music under them all, so a click is heard as well as a pop.
TEST(ShippedSounds, EverySoundAtTheVolumeItPlaysSitsInTheLoudnessWindow) {
  std::set<std::string> names;
  for (const auto& [name, s] : shipped()) names.insert(name);
  const auto uses = tools::soundUses(fs::path(LL_SOURCE_DIR) / "scenes", names);
  std::set<std::string> heard;
  for (const auto& [use, where] : uses) {
    SCOPED_TRACE(use.sound + " at " + std::to_string(use.volume) + " (" + where + ")");
    const Shipped& s = shipped().at(use.sound);
    const double lufs = loudestWindowLufs(s.pcm, use.volume, s.recipe.loop);
    heard.insert(use.sound);
    if (use.sound == kMusic) {
      EXPECT_LE(lufs, kEffectTargetLufs - kMusicUnderMinDb);
      EXPECT_GE(lufs, kEffectTargetLufs - kMusicUnderMaxDb);
    } else {
      EXPECT_NEAR(lufs, kEffectTargetLufs, kEffectToleranceDb);
    }
  }
  // Every shipped sound is played somewhere the table can see.
  for (const std::string& name : names) EXPECT_TRUE(heard.count(name)) << name << " is played nowhere";
}

TEST(ShippedSounds, LoudnessReadsAKnownToneRight) {
  // The scale is set so a full-scale 1 kHz sine reads -3.01 LUFS.
  PcmBuffer tone;
  tone.sampleRate = 48000;
  for (int i = 0; i < 48000; ++i) tone.samples.push_back(static_cast<std::int16_t>(32767 * std::sin(2 * M_PI * 1000 * i / 48000.0)));
  EXPECT_NEAR(loudestWindowLufs(tone), -3.01, 0.05);
  EXPECT_NEAR(loudestWindowLufs(tone, 0.5), -3.01 - 6.02, 0.05);
  EXPECT_LT(loudestWindowLufs(PcmBuffer{}), -100);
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
  // Long enough that a parent does not hear the same few bars over and over.
  EXPECT_GE(shipped().at(kMusic).pcm.seconds(), 90.0f);
}

}  // namespace
}  // namespace ll
