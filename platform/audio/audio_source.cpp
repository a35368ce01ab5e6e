/*
 * Turns a scene component's play, stop and volume calls into voices on the shared audio device. A
 * play looks its clip up in the sound bank, puts the source's volume through its channel and keeps
 * the id the device returns: the own clip in voice_, one-shots in shots_ with their volumes at the
 * same index of shotVolumes_. Constructors enter the source in a process-wide list and the
 * destructor takes it out, so a channel change can reach voices already sounding.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/render/effect_readers.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {

// Scene files can name this component wherever it is linked in.
const bool kReadersRegistered = (registerEffectComponentReaders(), true);
std::string ownerName(const Component& c) { return c.ownerPtr() ? c.object().name() : std::string("(no object)"); }

// Every source alive, so a switch of a channel reaches their voices at once. Never freed:
// sources held by other statics (the engine's scenes) may outlive any ordinary static.
std::vector<AudioSource*>& liveSources() {
  static auto* sources = new std::vector<AudioSource*>();
  return *sources;
}
}  // namespace

namespace detail {
void applyChannelToSources(AudioChannel channel) {
  for (AudioSource* s : liveSources())
    if (s->channel() == channel) s->applyChannel();
}
}  // namespace detail

AudioSource::AudioSource() { liveSources().push_back(this); }

// A copy takes the settings but none of the voices or active flags, so it cannot stop the
// original's sounds and gets a first activation of its own.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip(other.clip),
      loop(other.loop),
      playOnStart(other.playOnStart),
      music(other.music),
      volume_(other.volume_) {
  liveSources().push_back(this);
}

AudioSource::~AudioSource() {
  stopVoices();
  std::erase(liveSources(), this);
}

void AudioSource::applyChannel() {
  AudioDevice& device = audioDevice();
  if (voice_) device.setVolume(voice_, channelVolume(channel(), volume_));
  for (std::size_t i = 0; i < shots_.size(); ++i) device.setVolume(shots_[i], channelVolume(channel(), shotVolumes_[i]));
}

void AudioSource::onActiveChanged(bool on) {
  if (on == on_) return;
  on_ = on;
  if (!on) {
    stopVoices();
    return;
  }
  // Only the first activation can start the clip. Switching off ends the voices, and switching on
  // again leaves the source quiet until play() is called.
  if (!everActive_) {
    everActive_ = true;
    if (playOnStart) play();
  }
}

const PcmBuffer* AudioSource::findClip(std::string_view name) {
  if (const PcmBuffer* pcm = soundBank().find(name)) return pcm;
  // Only the last missing name is kept: a clip asked for every frame warns once, but two missing
  // names asked for in turn warn each time.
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
  // The old voice is stopped only after the clip is found, so an unknown name leaves it sounding.
  if (voice_) audioDevice().stop(voice_);
  voice_ = audioDevice().play(*pcm, loop, channelVolume(channel(), volume_));
}

void AudioSource::playOneShot(std::string_view clipName, float volumeScale) {
  if (!isActiveAndEnabled()) {
    log::warning("audio source on \"" + ownerName(*this) + "\" is switched off and plays nothing");
    return;
  }
  const PcmBuffer* pcm = findClip(clipName);
  if (!pcm) return;
  AudioDevice& device = audioDevice();
  // Finished one-shots are cleared out here, from the back so that an erase does not shift entries
  // still to be visited. Both vectors lose the same index, which keeps them paired.
  for (std::size_t i = shots_.size(); i-- > 0;)
    if (!device.playing(shots_[i])) {
      shots_.erase(shots_.begin() + static_cast<std::ptrdiff_t>(i));
      shotVolumes_.erase(shotVolumes_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  // Kept without the channel's part, so applyChannel() can work it out afresh: a scale of 0.5 on a
  // source at 0.8 stores 0.4.
  const float shotVolume = clampVolume(volumeScale) * volume_;
  if (const VoiceId v = device.play(*pcm, false, channelVolume(channel(), shotVolume))) {
    shots_.push_back(v);
    shotVolumes_.push_back(shotVolume);
  }
}

void AudioSource::stop() { stopVoices(); }

bool AudioSource::isPlaying() const { return voice_ != 0 && audioDevice().playing(voice_); }

void AudioSource::setVolume(float v) {
  volume_ = clampVolume(v);
  if (voice_) audioDevice().setVolume(voice_, channelVolume(channel(), volume_));
}

void AudioSource::stopVoices() {
  // A source with no voices returns before it asks for the device, so destroying one that never
  // played does not touch audioDevice().
  if (!voice_ && shots_.empty()) return;
  AudioDevice& device = audioDevice();
  if (voice_) device.stop(voice_);
  voice_ = 0;
  for (VoiceId v : shots_) device.stop(v);
  shots_.clear();
  shotVolumes_.clear();
}

}  // namespace ll
