// The headless RecordingAudioDevice, the process-wide device slot, and the SDL_mixer device's
// behaviour with no real sound card (dummy driver, or no driver at all).
#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/sdl_mixer_device.h"
#include "platform/log/log.h"

namespace ll {
namespace {

using Action = RecordingAudioDevice::Action;

PcmBuffer clipOf(double seconds, int rate = 44100) {
  PcmBuffer pcm;
  pcm.sampleRate = rate;
  pcm.samples.assign(static_cast<std::size_t>(seconds * rate), 1000);
  return pcm;
}

TEST(RecordingAudioDevice, RecordsEachPlayWithItsClipLoopAndVolume) {
  RecordingAudioDevice dev;
  const PcmBuffer pop = clipOf(0.1), music = clipOf(2.0);
  const VoiceId a = dev.play(pop, false, 0.8f);
  const VoiceId b = dev.play(music, true, 0.3f);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  ASSERT_EQ(dev.events().size(), 2u);
  EXPECT_EQ(dev.events()[0].action, Action::Play);
  EXPECT_EQ(dev.events()[0].clip, &pop);
  EXPECT_FALSE(dev.events()[0].loop);
  EXPECT_FLOAT_EQ(dev.events()[0].volume, 0.8f);
  EXPECT_EQ(dev.events()[1].clip, &music);
  EXPECT_TRUE(dev.events()[1].loop);
  EXPECT_EQ(dev.playCount(&pop), 1);
  EXPECT_TRUE(dev.playing(a));
  EXPECT_TRUE(dev.playing(b));
  EXPECT_FALSE(dev.playing(0));
}

TEST(RecordingAudioDevice, OneShotsFinishAtTheirLengthAndLoopsPlayOn) {
  RecordingAudioDevice dev;
  const PcmBuffer pop = clipOf(0.1), torch = clipOf(0.5);
  const VoiceId shot = dev.play(pop, false, 1.0f);
  const VoiceId loop = dev.play(torch, true, 1.0f);
  dev.advance(0.05);
  EXPECT_TRUE(dev.playing(shot));
  dev.advance(0.06);  // 0.11 s: past the pop's end
  EXPECT_FALSE(dev.playing(shot));
  dev.advance(10.0);
  EXPECT_TRUE(dev.playing(loop));
  EXPECT_EQ(dev.voices().size(), 1u);
}

TEST(RecordingAudioDevice, StopAndVolumeChangesAreRecordedForLiveVoicesOnly) {
  RecordingAudioDevice dev;
  const PcmBuffer torch = clipOf(0.5);
  const VoiceId a = dev.play(torch, true, 0.5f);
  const VoiceId b = dev.play(torch, true, 0.5f);
  dev.clearEvents();

  struct Case {
    float asked;
    float kept;
  };
  for (const Case& c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{NAN, 0.0f}}) {
    dev.setVolume(a, c.asked);
    EXPECT_FLOAT_EQ(dev.voice(a)->volume, c.kept) << c.asked;
    EXPECT_FLOAT_EQ(dev.events().back().volume, c.kept);
  }
  dev.stop(a);
  EXPECT_FALSE(dev.playing(a));
  EXPECT_TRUE(dev.playing(b));
  const std::size_t logged = dev.events().size();
  dev.stop(a);              // already stopped
  dev.setVolume(a, 1.0f);   // no voice to change
  dev.stop(12345);          // never existed
  EXPECT_EQ(dev.events().size(), logged);
  dev.stopAll();
  EXPECT_FALSE(dev.playing(b));
  EXPECT_EQ(dev.events().back().action, Action::StopAll);
}

TEST(RecordingAudioDevice, EmptyClipGivesNoVoice) {
  RecordingAudioDevice dev;
  EXPECT_EQ(dev.play(PcmBuffer{}, true, 1.0f), 0u);
  EXPECT_TRUE(dev.events().empty());
}

TEST(AudioDeviceSlot, DefaultsToRecordingDeviceAndHostsCanInstallTheirOwn) {
  EXPECT_EQ(&audioDevice(), &defaultAudioDevice());
  RecordingAudioDevice mine;
  setAudioDevice(&mine);
  EXPECT_EQ(&audioDevice(), &mine);
  setAudioDevice(nullptr);
  EXPECT_EQ(&audioDevice(), &defaultAudioDevice());
  EXPECT_EQ(&soundBank(), &soundBank());
}

// Each test sets the driver before SDL's audio starts; the device shuts the subsystem on exit.
class SdlMixerDeviceTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlMixerDeviceTest, DummyDriverPlaysAndStopsVoices) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlMixerDevice dev;
  const PcmBuffer shortClip = clipOf(0.5, 22050);  // read at half the device's rate
  const VoiceId once = dev.play(shortClip, false, 0.5f);
  const VoiceId loop = dev.play(shortClip, true, 2.0f);
  ASSERT_NE(once, 0u);
  ASSERT_NE(loop, 0u);
  EXPECT_NE(once, loop);
  EXPECT_TRUE(dev.playing(once));
  EXPECT_TRUE(dev.playing(loop));
  dev.setVolume(loop, 0.1f);
  dev.stop(once);
  EXPECT_FALSE(dev.playing(once));
  EXPECT_TRUE(dev.playing(loop));
  dev.stopAll();
  EXPECT_FALSE(dev.playing(loop));
  EXPECT_EQ(dev.play(PcmBuffer{}, false, 1.0f), 0u);
  // A short clip ends by itself, and its voice is free again.
  const PcmBuffer blip = clipOf(0.02);
  const VoiceId quick = dev.play(blip, false, 1.0f);
  ASSERT_NE(quick, 0u);
  for (int i = 0; i < 100 && dev.playing(quick); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(dev.playing(quick));
}

// The mix itself: clips summed at their volumes, read at their own rate, looped or ended, and
// clipped to 16 bits.
TEST(MixVoices, SumsStepsLoopsEndsAndClips) {
  const std::int16_t ramp[4] = {0, 1000, 2000, 3000};
  const std::int16_t loud[2] = {30000, 30000};
  auto voice = [](VoiceId id, const std::int16_t* s, std::size_t n, std::uint32_t step, bool loop, float vol) {
    detail::MixVoice v;
    v.id = id;
    v.samples = s;
    v.length = n;
    v.step = step;
    v.loop = loop;
    v.volume = vol;
    return v;
  };
  struct Case {
    const char* what;
    std::vector<detail::MixVoice> voices;
    std::vector<std::int16_t> left;  // the left side of each frame (the right is the same)
    std::vector<VoiceId> after;      // the voices' ids afterwards
  };
  const std::vector<Case> cases = {
      {"one voice, its own rate, then silence once it ended",
       {voice(1, ramp, 4, 1 << 16, false, 1.0f)},
       {0, 1000, 2000, 3000, 0, 0},
       {0}},
      {"half volume, looping back to the start",
       {voice(2, ramp, 4, 1 << 16, true, 0.5f)},
       {0, 500, 1000, 1500, 0, 500},
       {2}},
      {"a clip at half the device's rate, between its samples",
       {voice(3, ramp, 4, 1 << 15, false, 1.0f)},
       {0, 500, 1000, 1500, 2000, 2500},
       {3}},
      {"two voices summed and clipped; a free slot is left alone",
       {voice(4, loud, 2, 1 << 16, true, 1.0f), detail::MixVoice{}, voice(5, loud, 2, 1 << 16, true, 1.0f)},
       {32767, 32767, 32767},
       {4, 0, 5}},
  };
  for (const Case& c : cases) {
    std::vector<detail::MixVoice> voices = c.voices;
    std::vector<std::int16_t> out(2 * c.left.size(), -1);
    detail::mixVoices(voices.data(), voices.size(), out.data(), c.left.size());
    for (std::size_t f = 0; f < c.left.size(); ++f) {
      EXPECT_EQ(out[2 * f], c.left[f]) << c.what << ", frame " << f;
      EXPECT_EQ(out[2 * f + 1], c.left[f]) << c.what << ", frame " << f;
    }
    for (std::size_t v = 0; v < voices.size(); ++v) EXPECT_EQ(voices[v].id, c.after[v]) << c.what;
  }
}

TEST_F(SdlMixerDeviceTest, WithoutASoundDeviceItPlaysSilentlyByClipLength) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  log::clear();
  SdlMixerDevice dev;
  ASSERT_TRUE(dev.silent());
  ASSERT_EQ(log::engineMessages().size(), 1u);  // one warning at start, none per play
  EXPECT_EQ(log::engineMessages()[0].rfind("warning: audio: ", 0), 0u) << log::engineMessages()[0];
  const PcmBuffer blip = clipOf(0.02);
  const PcmBuffer bed = clipOf(0.02);
  const VoiceId once = dev.play(blip, false, 1.0f);
  const VoiceId loop = dev.play(bed, true, 1.0f);
  ASSERT_NE(once, 0u);
  EXPECT_TRUE(dev.playing(loop));
  std::this_thread::sleep_for(std::chrono::milliseconds(80));  // well past the 20 ms clip
  EXPECT_FALSE(dev.playing(once));
  EXPECT_TRUE(dev.playing(loop));
  dev.stop(loop);
  EXPECT_FALSE(dev.playing(loop));
  EXPECT_EQ(log::engineMessages().size(), 1u);
}

}  // namespace
}  // namespace ll
