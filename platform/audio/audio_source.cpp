#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {

std::string ownerName(const Component& c) { return c.ownerPtr() ? c.object().name() : std::string("(no object)"); }
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip(other.clip),
      loop(other.loop),
      playOnStart(other.playOnStart),
      volume_(other.volume_) {}

AudioSource::~AudioSource() { stopVoices(); }

void AudioSource::onActiveChanged(bool on) {
  if (on == on_) return;
  on_ = on;
  if (!on) {
    stopVoices();
    return;
  }
  if (!everActive_) {
    everActive_ = true;
    if (playOnStart) play();
  }
}

const PcmBuffer* AudioSource::findClip(std::string_view name) {
  if (const PcmBuffer* pcm = soundBank().find(name)) return pcm;
  if (warnedClip_ != name) {
    warnedClip_ = name;
    log::warning("audio source on \"" + ownerName(*this) + "\": no sound \"" + std::string(name) + "\"");
  }
  return nullptr;
}

void AudioSource::play() {
  everActive_ = true;  // an early play is not repeated by playOnStart
  if (!isActiveAndEnabled()) {
    log::warning("audio source on \"" + ownerName(*this) + "\" is switched off and plays nothing");
    return;
  }
  const PcmBuffer* pcm = findClip(clip);
  if (!pcm) return;
  if (voice_) audioDevice().stop(voice_);
  voice_ = audioDevice().play(*pcm, loop, volume_);
}

void AudioSource::playOneShot(std::string_view clipName, float volumeScale) {
  if (!isActiveAndEnabled()) {
    log::warning("audio source on \"" + ownerName(*this) + "\" is switched off and plays nothing");
    return;
  }
  const PcmBuffer* pcm = findClip(clipName);
  if (!pcm) return;
  AudioDevice& device = audioDevice();
  std::erase_if(shots_, [&device](VoiceId v) { return !device.playing(v); });
  if (const VoiceId v = device.play(*pcm, false, clampVolume(volumeScale) * volume_)) shots_.push_back(v);
}

void AudioSource::stop() { stopVoices(); }

bool AudioSource::isPlaying() const { return voice_ != 0 && audioDevice().playing(voice_); }

void AudioSource::setVolume(float v) {
  volume_ = clampVolume(v);
  if (voice_) audioDevice().setVolume(voice_, volume_);
}

void AudioSource::stopVoices() {
  if (!voice_ && shots_.empty()) return;
  AudioDevice& device = audioDevice();
  if (voice_) device.stop(voice_);
  voice_ = 0;
  for (VoiceId v : shots_) device.stop(v);
  shots_.clear();
}

}  // namespace ll
