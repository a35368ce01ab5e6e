// The mixer the devices play through: a crowd of sounds over the music never reaches full scale,
// and a stop or a restart never drops the level in one step.
#include "platform/audio/soft_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/synth.h"

namespace ll {
namespace {

namespace fs = std::filesystem;

PcmBuffer shipped(const std::string& name) {
  std::ifstream in(fs::path(LL_SOURCE_DIR) / "assets" / "sounds" / (name + ".json"));
  SynthResult made = synthesize(nlohmann::json::parse(in));
  EXPECT_TRUE(made.ok()) << name << ": " << made.error;
  return made.pcm;
}

PcmBuffer sine(double hz, double seconds, float level = 0.9f, int rate = 44100) {
  PcmBuffer b;
  b.sampleRate = rate;
  b.samples.resize(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < b.samples.size(); ++i)
    b.samples[i] = static_cast<std::int16_t>(std::lround(level * 32767 * std::sin(2 * M_PI * hz * i / rate)));
  return b;
}

// Largest change from one output sample to the next (left channel).
int largestStep(const std::vector<std::int16_t>& out, std::size_t from = 0) {
  int step = 0;
  for (std::size_t i = from + 2; i < out.size(); i += 2) step = std::max(step, std::abs(out[i] - out[i - 2]));
  return step;
}

int largestStep(const PcmBuffer& clip) {
  int step = 0;
  for (std::size_t i = 1; i < clip.samples.size(); ++i)
    step = std::max(step, std::abs(clip.samples[i] - clip.samples[i - 1]));
  return step;
}

std::vector<std::int16_t> run(SoftMixer& m, double seconds) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * m.outputRate()) * 2);
  // In device-sized buffers, as the audio callback asks.
  for (std::size_t done = 0; done < out.size() / 2;) {
    const std::size_t n = std::min<std::size_t>(1024, out.size() / 2 - done);
    m.mix(out.data() + done * 2, n);
    done += n;
  }
  return out;
}

TEST(SoftMixer, EightEffectsAtOnceOverTheMusicNeverReachFullScale) {
  const PcmBuffer music = shipped("music_menu");
  std::vector<PcmBuffer> effects;
  for (const char* name : {"snap", "snap", "snap", "snap", "pop", "fanfare", "whistle", "chime"}) effects.push_back(shipped(name));
  for (const int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    SoftMixer m(rate, 2);
    m.play(music, true, 1.0f);
    run(m, 0.2);
    for (const PcmBuffer& e : effects) ASSERT_NE(m.play(e, false, 1.0f), 0u);
    const std::vector<std::int16_t> out = run(m, 1.5);
    int peak = 0;
    for (std::int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767) << "a sample at full scale";
    EXPECT_LE(peak, static_cast<int>(SoftMixer::kCeiling * 32767) + 1);
    EXPECT_LT(m.limiterGain(), 1.0f + 1e-6f);
  }
}

TEST(SoftMixer, AQuietVoicePassesUntouched) {
  SoftMixer m(44100, 1);
  const PcmBuffer tone = sine(440, 0.1, 0.3f);
  m.play(tone, false, 1.0f);
  std::vector<std::int16_t> out(2000);
  m.mix(out.data(), out.size());
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], tone.samples[i], 1) << i;
  EXPECT_FLOAT_EQ(m.limiterGain(), 1.0f);
}

// A stop, a restart and a new volume each glide: no output step is larger than the clip's own.
TEST(SoftMixer, StoppingRestartingAndTurningDownNeverTick) {
  const PcmBuffer tone = sine(220, 2.0);
  const int ownStep = largestStep(tone);
  struct Case {
    const char* what;
    bool loop;
    void (*change)(SoftMixer&, VoiceId&, const PcmBuffer&);
  };
  const Case cases[] = {
      {"stop", false, [](SoftMixer& m, VoiceId& v, const PcmBuffer&) { m.stop(v); }},
      {"stop all", true, [](SoftMixer& m, VoiceId&, const PcmBuffer&) { m.stopAll(); }},
      {"restart", false, [](SoftMixer& m, VoiceId& v, const PcmBuffer& c) { m.stop(v); v = m.play(c, false, 1.0f); }},
      {"restart a loop", true, [](SoftMixer& m, VoiceId& v, const PcmBuffer& c) { m.stop(v); v = m.play(c, true, 1.0f); }},
      {"volume", true, [](SoftMixer& m, VoiceId& v, const PcmBuffer&) { m.setVolume(v, 0.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoftMixer m(44100, 2);
    VoiceId v = m.play(tone, c.loop, 1.0f);
    // Stop at the top of a wave, where cutting would drop furthest.
    std::vector<std::int16_t> before(static_cast<std::size_t>(0.2 * 44100 + 57) * 2);
    m.mix(before.data(), before.size() / 2);
    c.change(m, v, tone);
    const std::vector<std::int16_t> after = run(m, 0.1);
    std::vector<std::int16_t> joined(before.end() - 4, before.end());
    joined.insert(joined.end(), after.begin(), after.end());
    EXPECT_LE(largestStep(joined), ownStep + 2);
  }
  // The faded voice is gone once its fade is over; a stopped voice counts as stopped at once.
  SoftMixer m(44100, 2);
  const VoiceId v = m.play(tone, true, 1.0f);
  run(m, 0.05);
  m.stop(v);
  EXPECT_FALSE(m.playing(v));
  EXPECT_EQ(m.voiceCount(), 1u);
  run(m, SoftMixer::kFadeSeconds + 0.005);
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(SoftMixer, VoicesEndWithTheirClipLoopsGoRoundAndRatesAreConverted) {
  SoftMixer m(48000, 2);
  const PcmBuffer blip = sine(300, 0.05, 0.5f, 22050);
  const VoiceId once = m.play(blip, false, 1.0f);
  const VoiceId loop = m.play(blip, true, 0.5f);
  EXPECT_EQ(m.play(PcmBuffer{}, false, 1.0f), 0u);
  run(m, 0.2);
  EXPECT_FALSE(m.playing(once));
  EXPECT_TRUE(m.playing(loop));
  // The 300 Hz tone made at 22050 Hz still measures 300 Hz at 48000 Hz.
  SoftMixer one(48000, 1);
  const PcmBuffer low = sine(300, 1.0, 0.5f, 22050);
  one.play(low, false, 1.0f);
  std::vector<std::int16_t> out(48000);
  one.mix(out.data(), out.size());
  int crossings = 0;
  for (std::size_t i = 1; i < out.size(); ++i)
    if (out[i - 1] < 0 && out[i] >= 0) ++crossings;
  EXPECT_NEAR(crossings, 300, 2);
}

}  // namespace
}  // namespace ll
