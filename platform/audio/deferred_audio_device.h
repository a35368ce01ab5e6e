// DeferredAudioDevice: stands in for a sound device that is still opening (on another thread,
// which can take a tenth of a second where the system probes for a card) and for clips still
// being made (SoundBank::planFolder), so the first frame waits for neither. A voice asked for
// early is kept until its clip is made and the device is there (update(), every frame), then
// started on the device: a looping one (music, ambience) whenever that is, a short one (a click)
// only if it was asked for at most kLateSeconds ago, so a tap is answered a little late rather
// than not at all, and a sound whose moment has passed is not played out of place. Voices of
// made clips on an attached device go straight to it.
#pragma once

#include <functional>
#include <vector>

#include "platform/audio/audio_device.h"

namespace ll {

class DeferredAudioDevice final : public AudioDevice {
 public:
  // The longest a short voice may wait and still be played.
  static constexpr double kLateSeconds = 0.2;

  // now: a steady clock in seconds (the wall clock unless a test gives one). bank: where a
  // clip's state is asked (the process's sound bank unless a test gives one); a clip the bank
  // does not hold counts as made.
  explicit DeferredAudioDevice(std::function<double()> now = {}, const SoundBank* bank = nullptr);

  VoiceId play(const PcmBuffer& clip, bool loop, float volume) override;
  void stop(VoiceId id) override;
  void setVolume(VoiceId id, float volume) override;
  // A voice still waiting counts as playing while it may yet start.
  bool playing(VoiceId id) const override;
  void stopAll() override;

  // Hands over to the opened device, which must outlive this one's use. Once only.
  void attach(AudioDevice& device);
  bool attached() const { return device_ != nullptr; }
  // Starts the waiting voices that can start now and lets go of those that never will; the host
  // calls it once a frame.
  void update();
  // Voices asked for and not yet started (for tests).
  std::size_t waiting() const;

 private:
  // Ids given out for early voices have this bit set, so they never meet the device's own.
  static constexpr VoiceId kEarly = 0x80000000u;
  struct Early {
    VoiceId id = 0;
    const PcmBuffer* clip = nullptr;
    bool loop = false;
    float volume = 0;
    double started = 0;    // when it was asked for
    VoiceId handedTo = 0;  // the device's voice once started; 0: still waiting
  };
  Early* early(VoiceId id);
  const Early* early(VoiceId id) const;
  bool stale(const Early& e, double now) const { return !e.loop && !e.handedTo && now - e.started > kLateSeconds; }
  SoundBank::ClipState state(const PcmBuffer& clip) const { return bank_->state(clip); }
  void warnLate();  // once: a short voice was let go unplayed

  std::function<double()> now_;
  const SoundBank* bank_;
  AudioDevice* device_ = nullptr;
  std::vector<Early> early_;
  VoiceId next_ = 1;
  bool warnedLate_ = false;
};

}  // namespace ll
