#include "platform/audio/deferred_audio_device.h"

#include <algorithm>
#include <chrono>

namespace ll {

DeferredAudioDevice::DeferredAudioDevice(std::function<double()> now) : now_(std::move(now)) {
  if (!now_)
    now_ = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

DeferredAudioDevice::Early* DeferredAudioDevice::early(VoiceId id) {
  auto it = std::find_if(early_.begin(), early_.end(), [id](const Early& e) { return e.id == id; });
  return it == early_.end() ? nullptr : &*it;
}

const DeferredAudioDevice::Early* DeferredAudioDevice::early(VoiceId id) const {
  return const_cast<DeferredAudioDevice*>(this)->early(id);
}

VoiceId DeferredAudioDevice::play(const PcmBuffer& clip, bool loop, float volume) {
  if (device_) return device_->play(clip, loop, volume);
  if (clip.samples.empty() || clip.sampleRate <= 0) return 0;
  // Short voices that have ended are forgotten, so a busy start-up keeps the list small.
  const double t = now_();
  early_.erase(std::remove_if(early_.begin(), early_.end(),
                              [t](const Early& e) { return !e.loop && t - e.started >= e.clip->seconds(); }),
               early_.end());
  const VoiceId id = kEarly | next_++;
  if (next_ >= kEarly) next_ = 1;
  early_.push_back({id, &clip, loop, clampVolume(volume), t, 0});
  return id;
}

void DeferredAudioDevice::stop(VoiceId id) {
  if (!(id & kEarly)) {
    if (device_) device_->stop(id);
    return;
  }
  if (Early* e = early(id)) {
    if (device_ && e->handedTo) device_->stop(e->handedTo);
    early_.erase(early_.begin() + (e - early_.data()));
  }
}

void DeferredAudioDevice::setVolume(VoiceId id, float volume) {
  if (!(id & kEarly)) {
    if (device_) device_->setVolume(id, volume);
    return;
  }
  if (Early* e = early(id)) {
    e->volume = clampVolume(volume);
    if (device_ && e->handedTo) device_->setVolume(e->handedTo, volume);
  }
}

bool DeferredAudioDevice::playing(VoiceId id) const {
  if (!(id & kEarly)) return device_ && device_->playing(id);
  const Early* e = early(id);
  if (!e) return false;
  if (device_) return e->handedTo && device_->playing(e->handedTo);
  return e->loop || now_() - e->started < e->clip->seconds();
}

void DeferredAudioDevice::stopAll() {
  early_.clear();
  if (device_) device_->stopAll();
}

void DeferredAudioDevice::attach(AudioDevice& device) {
  if (device_) return;
  device_ = &device;
  for (Early& e : early_)
    if (e.loop) e.handedTo = device.play(*e.clip, true, e.volume);
  early_.erase(std::remove_if(early_.begin(), early_.end(), [](const Early& e) { return e.handedTo == 0; }),
               early_.end());
}

}  // namespace ll
