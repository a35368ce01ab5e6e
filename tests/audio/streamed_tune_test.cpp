// The menu tune made as it plays: a stream gives the whole clip's samples bit for bit, read in
// any pieces, round the loop and from the start again; and the mixer plays a streamed clip
// exactly as it plays the whole one, through the stops, restarts and volume changes the game
// makes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/soft_mixer.h"
#include "platform/audio/synth.h"

namespace ll {
namespace {

RecipeDef recipe(const nlohmann::json& j) {
  RecipeResult r = parseRecipe(j);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.recipe;
}

RecipeDef shippedTune() {
  std::ifstream in(std::string(LL_SOURCE_DIR) + "/assets/sounds/music_menu.json");
  return recipe(nlohmann::json::parse(in));
}

// A short loop with everything that carries state from sample to sample: a note over the end
// (its tail wraps to the start), one longer than the loop (round it twice), one that starts
// past the end, noise, vibrato, a glide and a low-pass; and a gain that reaches the limiter.
RecipeDef knotty() {
  return recipe(nlohmann::json::parse(R"({
    "sampleRate": 22050, "loop": true, "length": 1.5, "gain": 2.5,
    "voices": [
      {"wave": "sine", "freq": "C4", "start": 0, "duration": 0.6},
      {"wave": "triangle", "freq": 330, "freqEnd": 220, "start": 1.2, "duration": 0.7, "vibrato": {"rate": 5, "depth": 0.3}},
      {"wave": "square-soft", "freq": 110, "start": 0.3, "duration": 3.4, "lowpass": 900, "decay": 0.2, "sustain": 0.5},
      {"wave": "noise", "freq": 4000, "start": 0.9, "duration": 0.9, "seed": 7, "volume": 0.4},
      {"wave": "sine", "freq": 660, "start": 1.7, "duration": 0.2}
    ]})"));
}

// Reads `samples` samples from the cursor in pieces of `piece`.
std::vector<std::int16_t> readFrom(PcmCursor& c, std::size_t samples, std::size_t piece) {
  std::vector<std::int16_t> out(samples);
  for (std::size_t at = 0; at < samples; at += piece) c.read(out.data() + at, std::min(piece, samples - at));
  return out;
}

// The first sample where `got` differs from the whole clip repeated, or got.size().
std::size_t firstDifference(const std::vector<std::int16_t>& got, const PcmBuffer& whole) {
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != whole.samples[i % whole.samples.size()]) return i;
  return got.size();
}

TEST(StreamedTune, ReadInAnyPiecesItIsTheWholeClipRoundTheLoop) {
  struct Case {
    const char* what;
    RecipeDef recipe;
    double passes;
    std::vector<std::size_t> pieces;
  };
  const Case cases[] = {
      {"the menu tune", shippedTune(), 1.2, {4096, 1023}},
      {"a short knotty loop", knotty(), 3.5, {1, 7, 512, 513, 5000}},
  };
  for (const Case& c : cases) {
    const PcmBuffer whole = render(c.recipe);
    const std::shared_ptr<const PcmStream> s = stream(c.recipe);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->frames(), whole.samples.size()) << c.what;
    const auto samples = static_cast<std::size_t>(c.passes * static_cast<double>(whole.samples.size()));
    for (std::size_t piece : c.pieces) {
      SCOPED_TRACE(std::string(c.what) + ", read " + std::to_string(piece) + " at a time");
      const std::unique_ptr<PcmCursor> cursor = s->cursor();
      const std::vector<std::int16_t> got = readFrom(*cursor, samples, piece);
      EXPECT_EQ(firstDifference(got, whole), got.size());
      // Back to the start, from anywhere: the same again.
      cursor->restart();
      const std::vector<std::int16_t> again = readFrom(*cursor, whole.samples.size() / 3, piece);
      EXPECT_EQ(firstDifference(again, whole), again.size());
    }
  }
}

TEST(StreamedTune, OnlyLongLoopsAreStreamed) {
  const PcmBuffer tune = clipOf(shippedTune());
  EXPECT_TRUE(tune.stream);
  EXPECT_TRUE(tune.samples.empty());
  EXPECT_NEAR(tune.seconds(), 96.0f, 1e-3f);
  const PcmBuffer shortLoop = clipOf(knotty());
  EXPECT_FALSE(shortLoop.stream);
  EXPECT_EQ(shortLoop.frames(), shortLoop.samples.size());
  RecipeDef once = knotty();
  once.loop = false;
  EXPECT_FALSE(stream(once));
}

// Mixes in device-sized buffers, as the audio callback asks.
void mixFor(SoftMixer& m, double seconds, std::vector<std::int16_t>& out) {
  const auto frames = static_cast<std::size_t>(seconds * m.outputRate());
  const std::size_t at = out.size();
  out.resize(at + frames * 2);
  for (std::size_t done = 0; done < frames; done += 1024)
    m.mix(out.data() + at + done * 2, std::min<std::size_t>(1024, frames - done));
}

TEST(StreamedTune, TheMixerPlaysItAsItPlaysTheWholeClip) {
  struct Case {
    const char* what;
    RecipeDef recipe;
    double seconds;  // between the changes below
    int rate;        // the device's
  };
  const Case cases[] = {
      {"the menu tune, past its loop", shippedTune(), 25, 44100},
      {"a short knotty loop, round it many times", knotty(), 1.1, 48000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcmBuffer whole = render(c.recipe);
    PcmBuffer streamed;
    streamed.sampleRate = c.recipe.sampleRate;
    streamed.stream = stream(c.recipe);
    const PcmBuffer blip = render(recipe(nlohmann::json::parse(
        R"({"voices": [{"wave": "sine", "freq": 880, "start": 0, "duration": 0.25}]})")));
    // The same calls on two mixers, one playing each form, as the menu's music source makes
    // them: it starts, the music switch turns it down and up, an effect plays over it, and a
    // new menu starts it over (the old voice fades while the new one starts).
    std::vector<std::int16_t> out[2];
    for (int form = 0; form < 2; ++form) {
      const PcmBuffer& clip = form == 0 ? whole : streamed;
      SoftMixer m(c.rate, 2);
      VoiceId music = m.play(clip, true, 0.6f);
      mixFor(m, c.seconds, out[form]);
      m.setVolume(music, 0.0f);
      mixFor(m, 0.3, out[form]);
      m.setVolume(music, 0.6f);
      m.play(blip, false, 1.0f);
      mixFor(m, c.seconds, out[form]);
      m.stop(music);
      music = m.play(clip, true, 0.6f);
      mixFor(m, c.seconds, out[form]);
      m.stopAll();
      mixFor(m, 0.1, out[form]);
      EXPECT_EQ(m.voiceCount(), 0u);
      // Played again on the same mixer: its ring is used again, from the clip's start.
      m.play(clip, true, 0.6f);
      mixFor(m, c.seconds, out[form]);
    }
    ASSERT_EQ(out[0].size(), out[1].size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < out[0].size(); ++i) differ += out[0][i] != out[1][i];
    EXPECT_EQ(differ, 0u);
  }
}

}  // namespace
}  // namespace ll
