#pragma once
// The audio source: a sound clip from the sound bank on a scene object, played on the audio
// device once or looping, plus one-shot clips on top. Its voices end when the object is
// switched off or the source is destroyed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mix.h"
#include "platform/scene/asset_names.h"
#include "platform/scene/component.h"

namespace ll {

class AudioSource final : public ComponentOf<AudioSource> {
 public:
  std::string clip;          // sound name in the sound bank
  bool loop = false;
  // Plays when the source first becomes active and enabled (set it before then: a source added
  // in code to a live, active object comes on at once).
  bool playOnStart = false;
  // Background music: follows the music switch instead of the sounds switch (audio_mix.h).
  bool music = false;

  AudioSource();
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  std::string_view typeName() const override { return "AudioSource"; }

  // Plays `clip` from its start (a playing one starts over). An unknown clip plays nothing and
  // is warned about once; a source that is not active and enabled plays nothing.
  void play();
  // Ends the clip and every one-shot of this source.
  void stop();
  // The source's own clip is sounding (one-shots do not count).
  bool isPlaying() const;
  // Plays a clip once on top of whatever the source plays, at volume x the source's volume.
  void playOneShot(std::string_view clipName, float volumeScale = 1.0f);
  void playOneShot(const SoundName& clipName, float volumeScale = 1.0f) { playOneShot(clipName.name, volumeScale); }

  float volume() const { return volume_; }
  // 0 ... 1; the voice of its clip follows at once (one-shots keep theirs).
  void setVolume(float v);
  AudioChannel channel() const { return music ? AudioChannel::Music : AudioChannel::Sounds; }
  // Puts every voice at its volume under the channel's switch (the switch calls it).
  void applyChannel();

  // The voice of the own clip (0 when none), for tests and diagnostics.
  VoiceId voice() const { return voice_; }
  // One-shot voices started and not yet known to be over.
  const std::vector<VoiceId>& oneShotVoices() const { return shots_; }

 protected:
  void onActiveChanged(bool nowActiveAndEnabled) override;

 private:
  const PcmBuffer* findClip(std::string_view name);
  void stopVoices();

  float volume_ = 1.0f;
  VoiceId voice_ = 0;
  std::vector<VoiceId> shots_;
  std::vector<float> shotVolumes_;  // each one-shot's own volume, beside shots_
  std::string warnedClip_;  // the last unknown clip warned about
  bool on_ = false;
  bool everActive_ = false;
};

}  // namespace ll
