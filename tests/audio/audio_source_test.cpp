// Audio sources on the recording device: play, loop, stop and one-shots; voices end with their
// object; unknown clips are warned about once. Effect objects start the emitter, then the sound.
#include "platform/audio/audio_source.h"

#include <string>
#include <vector>

#include "platform/render/effect.h"
#include "platform/render/particle_emitter.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using Action = RecordingAudioDevice::Action;

// The tone lasts 0.5 s, so advancing the device by 0.6 s or more takes a single play past its end.
constexpr const char* kTone = R"({"gain": 0.5, "voices": [{"wave": "sine", "freq": 440, "freqEnd": 440, "start": 0, "duration": 0.5,
    "attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1, "volume": 0.8}]})";

class Sound : public EngineFixture {
 protected:
  // Both names get the same recipe. The tests tell the clips apart by the address the bank returns
  // for each name, not by their sound.
  Sound() {
    for (const char* name : {"beep", "boop"}) EXPECT_EQ(soundBank().addRecipe(name, kTone), "");
    device().reset();
  }
  static RecordingAudioDevice& device() { return defaultAudioDevice(); }
  static const PcmBuffer* clip(const char* name) { return soundBank().find(name); }

  // Takes the object instead of making it, so that a test can put a source on a child, on an
  // inactive object or beside an emitter.
  AudioSource& source(GameObject& o, const char* clipName = "beep", bool loop = false) {
    auto& s = o.addComponent<AudioSource>();
    s.clip = clipName;
    s.loop = loop;
    return s;
  }
};

TEST_F(Sound, PlayStartsTheClipWithItsLoopAndVolumeAndStopEndsIt) {
  auto& s = source(make("music"), "beep", true);
  s.setVolume(0.4f);
  s.play();
  const auto* v = device().voice(s.voice());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->clip, clip("beep"));
  EXPECT_TRUE(v->loop);
  EXPECT_FLOAT_EQ(v->volume, 0.4f);
  // Five seconds is ten lengths of the clip, so only looping can keep the voice alive.
  device().advance(5);
  EXPECT_TRUE(s.isPlaying()) << "a looping clip goes on";
  s.setVolume(0.1f);
  EXPECT_FLOAT_EQ(device().voice(s.voice())->volume, 0.1f);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(device().voices().empty());
}

TEST_F(Sound, PlayAgainRestartsTheClipAndAClipThatDoesNotLoopEndsByItself) {
  auto& s = source(make("pop"));
  s.play();
  const VoiceId first = s.voice();
  s.play();
  // Each play gets a fresh id. The old voice must be stopped first, or two copies would sound
  // together and the source would have lost the id of the first.
  EXPECT_NE(s.voice(), first);
  EXPECT_FALSE(device().playing(first)) << "one voice per source's own clip";
  EXPECT_EQ(device().voices().size(), 1u);
  device().advance(0.6);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Sound, AOneShotPlaysOnTopOfTheClipAtItsScaledVolumeAndStopEndsBoth) {
  auto& s = source(make("buttons"), "beep", true);
  s.setVolume(0.5f);
  s.play();
  s.playOneShot("boop", 0.5f);
  s.playOneShot(SoundName{"boop"});
  // The source's own loop plus two one-shots, one asked for by text with a scale and one by
  // SoundName without.
  ASSERT_EQ(device().voices().size(), 3u);
  EXPECT_TRUE(s.isPlaying()) << "the one-shots leave the source's clip alone";
  EXPECT_EQ(device().playCount(clip("boop")), 2);
  // Voices are listed in the order they started, so index 1 is the first one-shot. Its volume is
  // the source's 0.5 times the scale 0.5, giving 0.25, and it does not loop even though the source
  // does.
  const auto& shot = device().voices()[1];
  EXPECT_FALSE(shot.loop);
  EXPECT_FLOAT_EQ(shot.volume, 0.25f);
  s.stop();
  EXPECT_TRUE(device().voices().empty());

  // Finished one-shots are forgotten as new ones start.
  s.playOneShot("boop");
  // One second takes the first one-shot past its end. The next playOneShot drops its id from the
  // list, which would otherwise hold two entries and grow with every shot.
  device().advance(1);
  s.playOneShot("boop");
  EXPECT_EQ(s.oneShotVoices().size(), 1u);
}

TEST_F(Sound, SwitchingTheObjectOffOrDestroyingTheSourceEndsItsVoices) {
  GameObject& tool = make("tool");
  GameObject& flame = make("flame", &tool);
  auto& welding = source(flame, "beep", true);
  welding.play();
  welding.playOneShot("boop");
  // The parent is switched off, not the object holding the source, so the change has to reach down
  // to the child.
  tool.setActive(false);
  EXPECT_TRUE(device().voices().empty());
  tool.setActive(true);
  EXPECT_FALSE(welding.isPlaying()) << "coming back on does not restart it";

  GameObject& music = make("music");
  auto& tune = source(music, "beep", true);
  tune.play();
  // Started again so that two sources sound at once: destroying one must end its own voice and
  // leave the other's running.
  welding.play();
  world::destroy(tune);
  host.frame();
  ASSERT_EQ(device().voices().size(), 1u);
  EXPECT_EQ(device().voices()[0].id, welding.voice());
  // This time an ancestor object is destroyed, where the case above destroyed just the component.
  world::destroy(tool);
  host.frame();
  EXPECT_TRUE(device().voices().empty());

  source(make("left playing"), "beep", true).play();
  // Nothing stops or destroys this source by hand, so its voice has to end through the restart.
  host.restart();
  EXPECT_TRUE(device().voices().empty()) << "a scene dropped whole takes its sounds along";
}

TEST_F(Sound, PlayOnStartPlaysWhenTheSourceFirstComesOnAndNotAgain) {
  GameObject& o = make("music");
  // Switched off before the source is added, so that playOnStart is already set when the source
  // first comes on.
  o.setActive(false);
  auto& s = source(o, "beep", true);
  s.playOnStart = true;
  host.frame();
  EXPECT_TRUE(device().events().empty());
  o.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  o.setActive(false);
  o.setActive(true);
  // Switching off ended the voice, and switching on again did not start another, so the count
  // stays at one.
  EXPECT_EQ(device().playCount(clip("beep")), 1);
}

TEST_F(Sound, AnUnknownClipOrASwitchedOffSourcePlaysNothingWithOneWarning) {
  auto& s = source(make("typo"), "beeep");
  s.play();
  s.play();
  s.playOneShot("beeep");
  EXPECT_TRUE(device().events().empty());
  // Three requests for the same unknown name, through both play and playOneShot, share one
  // warning.
  ASSERT_EQ(log::engineMessages().size(), 1u);
  EXPECT_NE(log::engineMessages()[0].find("beeep"), std::string::npos);

  log::clear();
  GameObject& off = make("off");
  auto& quiet = source(off);
  quiet.setEnabled(false);
  quiet.play();
  quiet.playOneShot("boop");
  EXPECT_TRUE(device().events().empty());
  // Here play and playOneShot name different clips, and the two refusals leave two messages. The
  // log was cleared above, so the typo's warning is not among them.
  EXPECT_EQ(log::engineMessages().size(), 2u);
}

// Records, at each sound request, whether the effect's emitter was already playing.
class OrderDevice final : public AudioDevice {
 public:
  // Read without a null check in play and stop, so it must be set before this device is installed.
  const ParticleEmitter* emitter = nullptr;
  std::vector<std::string> calls;
  VoiceId play(const PcmBuffer&, bool, float) override {
    calls.push_back(std::string("play, emitter ") + (emitter->isPlaying() ? "on" : "off"));
    // Counts up before returning, so the first id is 1 and a play is not mistaken for the 0 that
    // means no voice.
    return ++next;
  }
  void stop(VoiceId) override { calls.push_back(std::string("stop, emitter ") + (emitter->isPlaying() ? "on" : "off")); }
  void setVolume(VoiceId, float) override {}
  // There is no clock or voice list here, so a voice counts as live whatever has been called.
  bool playing(VoiceId) const override { return true; }
  void stopAll() override {}
  VoiceId next = 0;
};

TEST_F(Sound, AnEffectStartsItsEmitterBeforeItsSoundAndStopsThemInTheSameOrder) {
  GameObject& fx = make("particle");
  auto& emitter = fx.addComponent<ParticleEmitter>();
  emitter.looping = true;
  emitter.rate = 10;
  source(fx, "beep", true);
  OrderDevice order;
  order.emitter = &emitter;
  setAudioDevice(&order);
  playEffect(fx);
  stopEffect(fx);
  // Put back before the remaining checks: the device is a local, and the effects below should run
  // on the default one.
  setAudioDevice(nullptr);
  // The recorded state shows the order. The emitter is already on when the sound is asked for, and
  // already off when the sound is stopped.
  EXPECT_EQ(order.calls, (std::vector<std::string>{"play, emitter on", "stop, emitter off"}));

  // The parts may come alone; an object with neither is warned about.
  GameObject& burstOnly = make("burst");
  auto& lone = burstOnly.addComponent<ParticleEmitter>();
  playEffect(burstOnly);
  EXPECT_TRUE(lone.isPlaying());
  // Cleared so that the single message counted is the one for the bare object.
  log::clear();
  playEffect(make("bare"));
  EXPECT_EQ(log::engineMessages().size(), 1u);
}

}  // namespace
}  // namespace ll::test
