/*
 * Keeps sounds as data: play() adds a voice to the playing list and an event to the log, stop()
 * removes the voice and logs it, and advance() alone moves time. The rest holds the process-wide
 * device pointer, which falls back to a built-in recording device, and the sound bank.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cmath>

namespace ll {

float clampVolume(float volume) {
  if (!(volume > 0.0f)) return 0.0f;  // also NaN
  return std::min(volume, 1.0f);
}

VoiceId RecordingAudioDevice::play(const PcmBuffer& clip, bool loop, float volume) {
  // A refused clip takes no id and leaves no event.
  if (clip.empty() || clip.sampleRate <= 0) return 0;
  const VoiceId id = next_++;
  if (next_ == 0) next_ = 1;  // 0 stays "none" after wrapping
  volume = clampVolume(volume);
  voices_.push_back({id, &clip, loop, volume, 0.0});
  events_.push_back({Action::Play, id, &clip, loop, volume});
  return id;
}

void RecordingAudioDevice::stop(VoiceId id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  voices_.erase(it);
  events_.push_back({Action::Stop, id, nullptr, false, 0.0f});
}

void RecordingAudioDevice::setVolume(VoiceId id, float volume) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  // The event carries the clamped value, so a request for 1.5 is logged as 1.
  it->volume = clampVolume(volume);
  events_.push_back({Action::SetVolume, id, nullptr, false, it->volume});
}

bool RecordingAudioDevice::playing(VoiceId id) const { return id != 0 && voice(id) != nullptr; }

void RecordingAudioDevice::stopAll() {
  voices_.clear();
  events_.push_back({Action::StopAll, 0, nullptr, false, 0.0f});
}

void RecordingAudioDevice::advance(double seconds) {
  if (!(seconds > 0.0)) return;
  for (Voice& v : voices_) v.elapsed += seconds;
  // A natural end logs no Stop: a one-second clip advanced twice by 0.6 goes on the second call,
  // at 1.2.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.elapsed >= v.clip->seconds(); });
}

const RecordingAudioDevice::Voice* RecordingAudioDevice::voice(VoiceId id) const {
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  // Points into voices_, so it is good only until the next call that adds or removes voices.
  return it == voices_.end() ? nullptr : &*it;
}

int RecordingAudioDevice::playCount(const PcmBuffer* clip) const {
  // Matches by address, and only among events not yet cleared.
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [clip](const Event& e) {
    return e.action == Action::Play && e.clip == clip;
  }));
}

std::vector<std::string> RecordingAudioDevice::playedNames(std::size_t from) const {
  std::vector<std::string> out;
  for (std::size_t i = from; i < events_.size(); ++i) {
    if (events_[i].action != Action::Play) continue;
    const std::string_view name = soundBank().nameOf(events_[i].clip);
    out.emplace_back(name.empty() ? std::string_view("?") : name);
  }
  return out;
}

void RecordingAudioDevice::reset() {
  events_.clear();
  // next_ is not reset, so an id held from before does not name the next new voice.
  voices_.clear();
}

namespace {
AudioDevice* g_current = nullptr;
}

RecordingAudioDevice& defaultAudioDevice() {
  static RecordingAudioDevice device;
  return device;
}

AudioDevice& audioDevice() { return g_current ? *g_current : defaultAudioDevice(); }

void setAudioDevice(AudioDevice* device) { g_current = device; }

SoundBank& soundBank() {
  static SoundBank bank;
  return bank;
}

}  // namespace ll
