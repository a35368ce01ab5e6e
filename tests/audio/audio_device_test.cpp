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

// Makes a constant-level clip, since the tests here only care about its length. The sample count
// is seconds times rate, cut to a whole number: 0.1 s at 44100 Hz gives 4410 samples.
PcmBuffer clipOf(double seconds, int rate = 44100) {
  PcmBuffer pcm;
  pcm.sampleRate = rate;
  pcm.samples.assign(static_cast<std::size_t>(seconds * rate), 1000);
  return pcm;
}

// Clips are compared by address, so the buffers are named locals that live as long as the device's
// events are read. Id 0 stands for no voice, which is why both ids must differ from it.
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
  // Drops the two Play events, so that the checks on the last event below see only what this test
  // does next.
  dev.clearEvents();

  struct Case {
    float asked;
    float kept;
  };
  // Volumes are held to the range 0 to 1, and both the voice and the logged event carry the kept
  // value rather than the asked one: 1.5 becomes 1 and -1 becomes 0. NaN has its own case because
  // it compares false with both bounds, so a plain range check could let it through.
  for (const Case& c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{NAN, 0.0f}}) {
    dev.setVolume(a, c.asked);
    EXPECT_FLOAT_EQ(dev.voice(a)->volume, c.kept) << c.asked;
    EXPECT_FLOAT_EQ(dev.events().back().volume, c.kept);
  }
  dev.stop(a);
  EXPECT_FALSE(dev.playing(a));
  EXPECT_TRUE(dev.playing(b));
  // Counted after the one stop that had a live voice, so the three calls that follow must leave
  // the log at this length.
  const std::size_t logged = dev.events().size();
  dev.stop(a);              // already stopped
  dev.setVolume(a, 1.0f);   // no voice to change
  dev.stop(12345);          // never existed
  EXPECT_EQ(dev.events().size(), logged);
  dev.stopAll();
  EXPECT_FALSE(dev.playing(b));
  EXPECT_EQ(dev.events().back().action, Action::StopAll);
}

// An empty clip is refused even when asked to loop: the id is 0 and nothing is logged, so callers
// can test the id alone.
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
  // Null brings the default device back. It must happen before the test ends, because the slot
  // refers to a local device that dies with this scope.
  setAudioDevice(nullptr);
  EXPECT_EQ(&audioDevice(), &defaultAudioDevice());
  EXPECT_EQ(&soundBank(), &soundBank());
}

// Each test sets the driver before SDL's audio starts; the device shuts the subsystem on exit.
class SdlMixerDeviceTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so the driver choice is removed before another
  // test can pick it up.
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlMixerDeviceTest, DummyDriverPlaysAndStopsVoices) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlMixerDevice dev;
  const PcmBuffer shortClip = clipOf(0.5, 22050);  // a rate the device converts from
  const VoiceId once = dev.play(shortClip, false, 0.5f);
  // A volume above full still gets a voice instead of being refused.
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
  // A clip made ready on another thread (as the start-up does) plays as any other.
  const PcmBuffer music = clipOf(1.0, 22050);
  // The join comes before play, so preparing has finished and the two threads never use the clip
  // at once. The clip is declared outside the lambda because play must be given the same buffer
  // that was prepared. Preparing an empty clip has to be harmless too.
  std::thread([&] {
    dev.prepare(music);
    dev.prepare(PcmBuffer{});
  }).join();
  const VoiceId tune = dev.play(music, true, 1.0f);
  ASSERT_NE(tune, 0u);
  EXPECT_TRUE(dev.playing(tune));
}

TEST_F(SdlMixerDeviceTest, WithoutASoundDeviceItPlaysSilentlyByClipLength) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  // Cleared before the device is built, so the single message counted below comes from its
  // construction.
  log::clear();
  SdlMixerDevice dev;
  ASSERT_TRUE(dev.silent());
  ASSERT_EQ(log::engineMessages().size(), 1u);  // one warning at start, none per play
  // Searching backwards from position 0 can only match at the start, so this is a prefix check.
  EXPECT_EQ(log::engineMessages()[0].rfind("warning: audio: ", 0), 0u) << log::engineMessages()[0];
  const PcmBuffer blip = clipOf(0.02);
  const PcmBuffer bed = clipOf(0.02);
  const VoiceId once = dev.play(blip, false, 1.0f);
  const VoiceId loop = dev.play(bed, true, 1.0f);
  ASSERT_NE(once, 0u);
  EXPECT_TRUE(dev.playing(loop));
  // The silent device runs on real time, with no advance to call. Sleeping at least 80 ms covers
  // four lengths of the clip, enough to end the one-shot while the loop must still count as
  // playing.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));  // well past the 20 ms clip
  EXPECT_FALSE(dev.playing(once));
  EXPECT_TRUE(dev.playing(loop));
  dev.stop(loop);
  EXPECT_FALSE(dev.playing(loop));
  // Two plays and a stop later, the warning from the start is still the only message.
  EXPECT_EQ(log::engineMessages().size(), 1u);
}

}  // namespace
}  // namespace ll
