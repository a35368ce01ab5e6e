// The music and sounds switches: voices of a switched-off channel play on at volume 0 and come
// back at their own volume when it is switched on again; the other channel is untouched.
#include "platform/audio/audio_mix.h"

#include "platform/audio/audio_source.h"
#include "platform/render/ui.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

constexpr const char* kTone = R"({"gain": 0.5, "voices": [{"wave": "sine", "freq": 440, "start": 0, "duration": 0.5,
    "attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1, "volume": 0.8}]})";

class Mix : public EngineFixture {
 protected:
  // addRecipe answers with an error text, so an empty string means the recipe was accepted. The
  // default device is shared by the whole process and is reset so that earlier tests leave no
  // voices or events behind.
  Mix() {
    EXPECT_EQ(soundBank().addRecipe("beep", kTone), "");
    device().reset();
  }
  // The switches outlive a test, and two of the tests below finish with a channel off, so both are
  // turned back on here.
  ~Mix() override {
    setChannelOn(AudioChannel::Music, true);
    setChannelOn(AudioChannel::Sounds, true);
  }
  static RecordingAudioDevice& device() { return defaultAudioDevice(); }
  // Gives -1 when there is no such voice. A voice that has ended therefore cannot pass for a
  // silent one, which has volume 0.
  static float volumeOf(VoiceId v) { return device().voice(v) ? device().voice(v)->volume : -1.0f; }

  // The channel and volume are set before any play, so the first voice already starts with them.
  AudioSource& source(const char* name, bool music, float volume) {
    auto& s = make(name).addComponent<AudioSource>();
    s.clip = "beep";
    s.loop = true;
    s.music = music;
    s.setVolume(volume);
    return s;
  }
};

TEST_F(Mix, EachSwitchSilencesItsOwnChannelAtOnceAndGivesTheVolumesBack) {
  AudioSource& music = source("Music", true, 0.6f);
  AudioSource& torch = source("Torch", false, 0.8f);
  music.play();
  torch.play();
  torch.playOneShot("beep", 0.5f);
  const VoiceId shot = torch.oneShotVoices().front();

  setChannelOn(AudioChannel::Music, false);
  EXPECT_FLOAT_EQ(volumeOf(music.voice()), 0.0f);
  EXPECT_TRUE(music.isPlaying()) << "the music runs on, silent";
  EXPECT_FLOAT_EQ(volumeOf(torch.voice()), 0.8f);

  setChannelOn(AudioChannel::Sounds, false);
  EXPECT_FLOAT_EQ(volumeOf(torch.voice()), 0.0f);
  // A one-shot follows the switch as well, although it is not the source's own voice.
  EXPECT_FLOAT_EQ(volumeOf(shot), 0.0f);

  setChannelOn(AudioChannel::Music, true);
  setChannelOn(AudioChannel::Sounds, true);
  EXPECT_FLOAT_EQ(volumeOf(music.voice()), 0.6f);
  EXPECT_FLOAT_EQ(volumeOf(torch.voice()), 0.8f);
  // The one-shot comes back at its scaled volume, not the source's: 0.8 times 0.5 is 0.4.
  EXPECT_FLOAT_EQ(volumeOf(shot), 0.4f);
}

TEST_F(Mix, WhatStartsWhileAChannelIsOffStartsSilentAndAVolumeChangeStaysSilent) {
  setChannelOn(AudioChannel::Sounds, false);
  AudioSource& pop = source("Pop", false, 1.0f);
  pop.play();
  EXPECT_FLOAT_EQ(volumeOf(pop.voice()), 0.0f);
  // The new volume is remembered while the channel is off. Once it is on again the voice gets 0.5,
  // not the 1.0 it was started with.
  pop.setVolume(0.5f);
  EXPECT_FLOAT_EQ(volumeOf(pop.voice()), 0.0f);
  setChannelOn(AudioChannel::Sounds, true);
  EXPECT_FLOAT_EQ(volumeOf(pop.voice()), 0.5f);

  // A button's click sound is a sound too.
  setChannelOn(AudioChannel::Sounds, false);
  GameObject& canvas = makeCanvas();
  Button& b = make("B", &canvas).addComponent<Button>();
  b.clickSound = "beep";
  // Clears the events of the pop source, so the one event counted next is the click's. It is still
  // logged, at volume 0: a switched-off channel mutes a sound rather than skipping it.
  device().clearEvents();
  b.click();
  ASSERT_EQ(device().events().size(), 1u);
  EXPECT_FLOAT_EQ(device().events().front().volume, 0.0f);
}

TEST_F(Mix, ACopiedSourceKeepsItsChannelAndADestroyedOneIsForgotten) {
  AudioSource& music = source("Music", true, 0.6f);
  GameObject& copy = world::instantiate(music.object(), {});
  AudioSource* copied = copy.get<AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->music);
  world::destroy(music.object());
  // Runs a frame so that the destruction is carried through before the switch is changed.
  host.frame();
  setChannelOn(AudioChannel::Music, false);  // must not reach the destroyed source
  // Only Music is off here, so a start at volume 0 shows that the copy belongs to that channel and
  // not to Sounds.
  copied->play();
  EXPECT_FLOAT_EQ(volumeOf(copied->voice()), 0.0f);
}

}  // namespace
}  // namespace ll::test
