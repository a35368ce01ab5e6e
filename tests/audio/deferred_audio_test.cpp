// The stand-in for a sound device still opening: voices timed by their clip until the device
// is there, then the looping ones started on it and every call passed straight through.
#include <gtest/gtest.h>

#include "platform/audio/deferred_audio_device.h"

namespace ll::test {
namespace {

PcmBuffer clipLasting(double seconds) {
  PcmBuffer pcm;
  pcm.sampleRate = 1000;
  pcm.samples.assign(static_cast<std::size_t>(seconds * pcm.sampleRate), 500);
  return pcm;
}

TEST(DeferredAudioDevice, VoicesAreTimedUntilTheDeviceOpensThenTheLoopsStartOnIt) {
  double clock = 10;
  DeferredAudioDevice dev([&clock] { return clock; });
  const PcmBuffer music = clipLasting(4), click = clipLasting(0.2), whoosh = clipLasting(1);
  const VoiceId tune = dev.play(music, true, 0.8f);
  const VoiceId tap = dev.play(click, false, 1.0f);
  const VoiceId gone = dev.play(whoosh, true, 1.0f);
  EXPECT_EQ(dev.play(PcmBuffer{}, false, 1.0f), 0u);
  ASSERT_NE(tune, 0u);
  EXPECT_NE(tune, tap);
  dev.stop(gone);
  EXPECT_FALSE(dev.playing(gone));
  clock += 0.1;
  EXPECT_TRUE(dev.playing(tap));
  clock += 0.15;  // past the click's 0.2 s
  EXPECT_FALSE(dev.playing(tap));
  EXPECT_TRUE(dev.playing(tune));
  dev.setVolume(tune, 0.3f);

  RecordingAudioDevice device;
  dev.attach(device);
  ASSERT_EQ(device.events().size(), 1u);  // the music only: the click's moment has passed
  EXPECT_EQ(device.events()[0].clip, &music);
  EXPECT_TRUE(device.events()[0].loop);
  EXPECT_FLOAT_EQ(device.events()[0].volume, 0.3f);
  EXPECT_TRUE(dev.playing(tune));
  EXPECT_FALSE(dev.playing(tap));

  // The early id still reaches its voice on the device; new voices are the device's own.
  dev.setVolume(tune, 0.5f);
  EXPECT_FLOAT_EQ(device.voices()[0].volume, 0.5f);
  const VoiceId later = dev.play(click, false, 1.0f);
  EXPECT_EQ(device.voices().size(), 2u);
  EXPECT_TRUE(dev.playing(later));
  dev.stop(tune);
  EXPECT_FALSE(dev.playing(tune));
  EXPECT_EQ(device.voices().size(), 1u);
  dev.stopAll();
  EXPECT_FALSE(dev.playing(later));
  EXPECT_TRUE(device.voices().empty());
}

TEST(DeferredAudioDevice, StopAllBeforeTheDeviceOpensLeavesNothingToHandOver) {
  double clock = 0;
  DeferredAudioDevice dev([&clock] { return clock; });
  const PcmBuffer music = clipLasting(4);
  const VoiceId tune = dev.play(music, true, 1.0f);
  dev.stopAll();
  EXPECT_FALSE(dev.playing(tune));
  RecordingAudioDevice device;
  dev.attach(device);
  EXPECT_TRUE(device.events().empty());
}

}  // namespace
}  // namespace ll::test
