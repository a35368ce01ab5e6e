// The stand-in for a sound device still opening and for clips still being made: voices kept
// until both are there, then started on the device (short ones only while still timely), and
// every call passed straight through.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/deferred_audio_device.h"
#include "platform/audio/synth.h"
#include "platform/scene/scene_file.h"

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

// A folder of recipes planned into a bank of the test's own; `slow` takes a few hundred ms to
// make, so plays asked for meanwhile really wait.
class PlannedBank : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(LL_BUILD_DIR) / "test_audio_tmp" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / (name + ".json")) << text; }
  std::string folder() const { return dir_.generic_string(); }

  static constexpr const char* kClick = R"({"voices":[{"wave":"sine","freq":900,"start":0,"duration":0.03}]})";
  static constexpr const char* kSlow = R"({"sampleRate":48000,"voices":[)"
                                       R"({"wave":"sine","freq":220,"start":0,"duration":110},)"
                                       R"({"wave":"triangle","freq":330,"start":0,"duration":110},)"
                                       R"({"wave":"noise","freq":3000,"start":0,"duration":110}]})";
  // Long enough to be made as it plays, not held whole.
  static constexpr const char* kLongLoop = R"({"sampleRate":22050,"loop":true,"length":12,"voices":[)"
                                           R"({"wave":"sine","freq":220,"start":11.5,"duration":1}]})";
  std::filesystem::path dir_;
};

TEST_F(PlannedBank, APlayAskedForBeforeItsClipIsMadeStartsOnceMade) {
  write("click", kClick);
  write("tune", kSlow);
  SoundBank bank;
  ASSERT_TRUE(bank.planFolder(folder()).empty());
  const PcmBuffer* tune = bank.find("tune");
  const PcmBuffer* click = bank.find("click");
  ASSERT_TRUE(tune && click);
  EXPECT_EQ(bank.state(*tune), SoundBank::ClipState::Waiting);

  double clock = 0;
  DeferredAudioDevice dev([&clock] { return clock; }, &bank);
  RecordingAudioDevice device;
  dev.attach(device);
  // The clips are made on another thread while this one plays, polls and reads the bank, as
  // the game's main thread does (this test is the one to run under ThreadSanitizer).
  std::atomic<bool> made{false};
  std::vector<std::string> errors;
  std::thread maker([&] {
    errors = bank.makePlanned({"tune", "click"});
    made = true;
  });
  const VoiceId music = dev.play(*tune, true, 0.6f);
  const VoiceId early = dev.play(*click, false, 1.0f);
  EXPECT_TRUE(dev.playing(music));
  EXPECT_TRUE(dev.playing(early));  // waiting, not lost
  int polls = 0;
  while (!made) {
    ++polls;
    dev.update();
    if (!bank.made(*click)) EXPECT_EQ(device.playCount(click), 0);
    EXPECT_EQ(bank.find("tune"), tune);
    EXPECT_EQ(bank.names(), (std::vector<std::string>{"click", "tune"}));
    std::this_thread::yield();
  }
  maker.join();
  ASSERT_TRUE(errors.empty()) << errors.front();
  EXPECT_GT(polls, 0);
  EXPECT_TRUE(bank.made(*tune));
  dev.update();
  // Both started, a little late, from their start, on the device.
  EXPECT_EQ(dev.waiting(), 0u);
  EXPECT_EQ(device.playCount(tune), 1);
  EXPECT_EQ(device.playCount(click), 1);
  EXPECT_NEAR(tune->seconds(), 110.0f, 1e-2f);
  EXPECT_TRUE(dev.playing(music));
  dev.setVolume(music, 0.2f);
  EXPECT_FLOAT_EQ(device.voices().front().volume, 0.2f);
  // Made and attached: straight through.
  const std::size_t before = device.events().size();
  EXPECT_NE(dev.play(*click, false, 1.0f), 0u);
  EXPECT_EQ(device.events().size(), before + 1);
}

TEST_F(PlannedBank, AShortPlayWaitingTooLongIsLetGoAndABrokenClipIsReportedAndNeverPlayed) {
  write("click", kClick);
  write("broken", R"({"voices":[)");
  SoundBank bank;
  ASSERT_TRUE(bank.planFolder(folder()).empty());
  const PcmBuffer* click = bank.find("click");
  const PcmBuffer* broken = bank.find("broken");
  ASSERT_TRUE(click && broken);

  double clock = 0;
  DeferredAudioDevice dev([&clock] { return clock; }, &bank);
  const VoiceId late = dev.play(*click, false, 1.0f);
  const VoiceId timely = dev.play(*click, true, 1.0f);
  const VoiceId never = dev.play(*broken, true, 1.0f);
  const std::vector<std::string> errors = bank.makePlanned();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(folder() + "/broken.json: not valid JSON", 0), 0u) << errors[0];
  EXPECT_EQ(bank.state(*broken), SoundBank::ClipState::Failed);
  EXPECT_EQ(bank.find("broken"), nullptr);
  EXPECT_EQ(bank.names(), std::vector<std::string>{"click"});
  EXPECT_EQ(dev.play(*broken, false, 1.0f), 0u);

  clock += DeferredAudioDevice::kLateSeconds + 0.05;  // the device opens after the click's moment
  RecordingAudioDevice device;
  dev.attach(device);
  EXPECT_FALSE(dev.playing(late));
  EXPECT_FALSE(dev.playing(never));
  EXPECT_TRUE(dev.playing(timely));  // a loop starts whenever it can
  ASSERT_EQ(device.events().size(), 1u);
  EXPECT_TRUE(device.events()[0].loop);
  EXPECT_EQ(dev.waiting(), 0u);
}


// The game makes only the first scene's clips at start; the others' recipes are checked then
// and each clip is made the first time it is asked for, so it still plays at once.
TEST_F(PlannedBank, ClipsNotNamedFirstAreMadeWhenFirstAskedForAndPlayAtOnce) {
  write("click", kClick);
  write("boop", R"({"voices":[{"wave":"triangle","freq":220,"start":0,"duration":0.2}]})");
  write("tune", kLongLoop);
  write("broken", R"({"voices":[{"wave":"sine","freq":440,"start":0}]})");
  SoundBank bank;
  ASSERT_TRUE(bank.planFolder(folder()).empty());
  const std::vector<std::string> errors = bank.makePlanned({"click", "tune"}, SoundBank::Rest::WhenAsked);
  // A broken recipe is reported at once, as when every clip is made.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("broken.json: voices[0].duration: missing"), std::string::npos) << errors[0];
  EXPECT_EQ(bank.names(), (std::vector<std::string>{"boop", "click", "tune"}));
  // Made: the click; the tune is made as it plays and holds no samples; boop is not made yet.
  const std::size_t clickSamples = 1323;  // 0.03 s at 44100 Hz
  EXPECT_EQ(bank.samplesHeld(), clickSamples);

  double clock = 0;
  DeferredAudioDevice dev([&clock] { return clock; }, &bank);
  RecordingAudioDevice device;
  dev.attach(device);
  const PcmBuffer* boop = bank.find("boop");
  ASSERT_TRUE(boop);
  EXPECT_TRUE(bank.made(*boop));
  EXPECT_EQ(boop->samples, synthesizeText(R"({"voices":[{"wave":"triangle","freq":220,"start":0,"duration":0.2}]})").pcm.samples);
  EXPECT_EQ(bank.samplesHeld(), clickSamples + boop->samples.size());
  EXPECT_NE(dev.play(*boop, false, 1.0f), 0u);
  EXPECT_EQ(device.playCount(boop), 1);  // straight to the device, not waiting
  EXPECT_EQ(bank.find("boop"), boop);    // made once
  EXPECT_EQ(bank.find("broken"), nullptr);
}

TEST_F(PlannedBank, AClipAskedForBeforeItsRecipeIsReadIsMadeByTheMakerAndPlays) {
  write("tune", kLongLoop);
  write("boop", R"({"voices":[{"wave":"triangle","freq":220,"start":0,"duration":0.2}]})");
  SoundBank bank;
  ASSERT_TRUE(bank.planFolder(folder()).empty());
  double clock = 0;
  DeferredAudioDevice dev([&clock] { return clock; }, &bank);
  RecordingAudioDevice device;
  dev.attach(device);
  // Asked for before the maker has read anything: nothing to make it from yet, so it waits.
  const PcmBuffer* boop = bank.find("boop");
  ASSERT_TRUE(boop);
  EXPECT_FALSE(bank.made(*boop));
  dev.play(*boop, false, 1.0f);
  EXPECT_EQ(dev.waiting(), 1u);
  std::atomic<bool> done{false};
  std::thread maker([&] {
    EXPECT_TRUE(bank.makePlanned({"tune"}, SoundBank::Rest::WhenAsked).empty());
    done = true;
  });
  while (!done) {
    dev.update();
    std::this_thread::yield();
  }
  maker.join();
  dev.update();
  // The maker, finding it asked for, made it instead of keeping it.
  EXPECT_TRUE(bank.made(*boop));
  EXPECT_EQ(device.playCount(boop), 1);
  EXPECT_EQ(dev.waiting(), 0u);
}


// A scene's sources ask for their clips as it is read, so each is made with its scene and not
// in the frame it first plays.
TEST_F(PlannedBank, AnAudioSourceReadFromASceneFileHasItsClipMadeThen) {
  write("boop", R"({"voices":[{"wave":"triangle","freq":220,"start":0,"duration":0.2}]})");
  write("click", kClick);
  SoundBank& bank = soundBank();  // the one scene files' sources play from
  bank.clear();
  ASSERT_TRUE(bank.planFolder(folder()).empty());
  ASSERT_TRUE(bank.makePlanned({}, SoundBank::Rest::WhenAsked).empty());
  EXPECT_EQ(bank.samplesHeld(), 0u);
  SceneBuild b = loadSceneText("Shed", R"({"objects": [{"name": "Door",
      "components": [{"type": "AudioSource", "clip": "boop", "volume": 0.5}]}]})", {});
  ASSERT_TRUE(b.scene) << b.error;
  EXPECT_EQ(bank.samplesHeld(), 8820u);  // boop's 0.2 s at 44100 Hz; click is still not made
  bank.clear();
}

}  // namespace
}  // namespace ll::test
