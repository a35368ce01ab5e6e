/*
 * Queues voices that cannot start yet and passes the rest straight to the attached device. A
 * queued voice gets an id with the top bit set, and that bit decides in each later call whether to
 * look in early_ or to forward the id unchanged. update() moves a queued voice to the device and
 * notes the device's id in handedTo, so the caller's first id goes on working. attach() must come
 * before anything can sound.
 */
#include "platform/audio/deferred_audio_device.h"

#include <algorithm>
#include <chrono>

#include "platform/log/log.h"

namespace ll {

DeferredAudioDevice::DeferredAudioDevice(std::function<double()> now, const SoundBank* bank)
    : now_(std::move(now)), bank_(bank ? bank : &soundBank()) {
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
  // A clip's samples are only looked at once it is made.
  const SoundBank::ClipState s = state(clip);
  if (s == SoundBank::ClipState::Failed) return 0;
  // A clip still waiting passes this check, because its samples and rate may not be filled in yet.
  if (s == SoundBank::ClipState::Made && (clip.empty() || clip.sampleRate <= 0)) return 0;
  if (device_ && s == SoundBank::ClipState::Made) return device_->play(clip, loop, volume);
  // Short voices too old to start are forgotten, so a busy start-up keeps the list small.
  const double t = now_();
  if (std::erase_if(early_, [this, t](const Early& e) { return stale(e, t); })) warnLate();
  // The first id is 0x80000001. The counter goes back to 1 before it reaches the marker bit, so
  // the two parts of an id never mix.
  const VoiceId id = kEarly | next_++;
  if (next_ >= kEarly) next_ = 1;
  early_.push_back({id, &clip, loop, clampVolume(volume), t, 0});
  return id;
}

void DeferredAudioDevice::update() {
  if (!device_) return;
  const double t = now_();
  bool lateDropped = false;
  std::erase_if(early_, [&](Early& e) {
    // A handed-over loop stays listed until it is stopped, since this entry is the only link from
    // the caller's id to the device's voice.
    if (e.handedTo) return !e.loop && !device_->playing(e.handedTo);  // a short one played out
    if (stale(e, t)) {
      lateDropped = true;
      return true;
    }
    const SoundBank::ClipState s = state(*e.clip);
    if (s == SoundBank::ClipState::Waiting) return false;
    // The device may return 0 here, which leaves handedTo at 0 and drops the entry just as a
    // failed clip does.
    if (s == SoundBank::ClipState::Made) e.handedTo = device_->play(*e.clip, e.loop, e.volume);
    // A failed clip, or no voice free on the device: nothing will play.
    return e.handedTo == 0;
  });
  if (lateDropped) warnLate();
}

void DeferredAudioDevice::warnLate() {
  if (!warnedLate_) log::warning("audio: a sound asked for before its clip or the sound device was ready came too late to play");
  warnedLate_ = true;
}

std::size_t DeferredAudioDevice::waiting() const {
  return static_cast<std::size_t>(std::count_if(early_.begin(), early_.end(), [](const Early& e) { return !e.handedTo; }));
}

void DeferredAudioDevice::stop(VoiceId id) {
  if (!(id & kEarly)) {
    if (device_) device_->stop(id);
    return;
  }
  if (Early* e = early(id)) {
    // The device's voice has to be stopped before the entry is erased, as its id is stored nowhere
    // else.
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
    // Stored even while the voice waits, so it starts at the latest volume asked for.
    e->volume = clampVolume(volume);
    if (device_ && e->handedTo) device_->setVolume(e->handedTo, volume);
  }
}

bool DeferredAudioDevice::playing(VoiceId id) const {
  if (!(id & kEarly)) return device_ && device_->playing(id);
  const Early* e = early(id);
  if (!e) return false;
  // handedTo is set only in update() with a device attached, and a device is never detached, so
  // device_ is not null here.
  if (e->handedTo) return device_->playing(e->handedTo);
  return !stale(*e, now_()) && state(*e->clip) != SoundBank::ClipState::Failed;
}

void DeferredAudioDevice::stopAll() {
  early_.clear();
  if (device_) device_->stopAll();
}

void DeferredAudioDevice::attach(AudioDevice& device) {
  if (device_) return;
  device_ = &device;
  // Starts what is ready at once: a click asked for 0.15 s ago still plays now, but could pass the
  // 0.2 s limit by the next frame.
  update();
}

}  // namespace ll
