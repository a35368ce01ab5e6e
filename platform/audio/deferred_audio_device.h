// DeferredAudioDevice: stands in for a sound device that is still opening (on another thread,
// which can take a tenth of a second where the system probes for a card), so the first frame
// need not wait for it. Until attach() it keeps the voices asked for by their clip's length;
// at attach the looping ones (music, ambience) start on the real device and the short ones,
// whose moment has passed, are let go. From then on every call goes straight to the device.
#pragma once

#include <functional>
#include <vector>

#include "platform/audio/audio_device.h"

namespace ll {

class DeferredAudioDevice final : public AudioDevice {
 public:
  // now: a steady clock in seconds (the wall clock unless a test gives one).
  explicit DeferredAudioDevice(std::function<double()> now = {});

  VoiceId play(const PcmBuffer& clip, bool loop, float volume) override;
  void stop(VoiceId id) override;
  void setVolume(VoiceId id, float volume) override;
  bool playing(VoiceId id) const override;
  void stopAll() override;

  // Hands over to the opened device, which must outlive this one's use. Once only.
  void attach(AudioDevice& device);
  bool attached() const { return device_ != nullptr; }

 private:
  // Ids given out before attach have this bit set, so they never meet the device's own.
  static constexpr VoiceId kEarly = 0x80000000u;
  struct Early {
    VoiceId id = 0;
    const PcmBuffer* clip = nullptr;
    bool loop = false;
    float volume = 0;
    double started = 0;
    VoiceId handedTo = 0;  // the device's voice after attach; 0: let go
  };
  Early* early(VoiceId id);
  const Early* early(VoiceId id) const;

  std::function<double()> now_;
  AudioDevice* device_ = nullptr;
  std::vector<Early> early_;
  VoiceId next_ = 1;
};

}  // namespace ll
