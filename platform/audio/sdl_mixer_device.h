// SdlMixerDevice: the desktop and browser AudioDevice. It opens SDL's audio device and fills its
// buffer from the game's own SoftMixer (fades on every stop, a limiter on the sum), so no mixer
// library is linked. When no sound device can be opened it warns once and carries on silently,
// timing voices by their clip length.
#pragma once

#include <memory>

#include "platform/audio/audio_device.h"

namespace ll {

struct SdlMixerOptions {
  int frequency = 44100;  // Hz asked of the device
  int chunkSize = 1024;   // device buffer in sample frames: about 23 ms at 44100 Hz
};

class SdlMixerDevice final : public AudioDevice {
 public:
  explicit SdlMixerDevice(const SdlMixerOptions& options = {});
  // Closing does not wait for the last voices to fade: a player's quit is instant.
  ~SdlMixerDevice() override;
  SdlMixerDevice(const SdlMixerDevice&) = delete;
  SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

  VoiceId play(const PcmBuffer& clip, bool loop, float volume) override;
  void stop(VoiceId id) override;
  void setVolume(VoiceId id, float volume) override;
  bool playing(VoiceId id) const override;
  void stopAll() override;

  bool silent() const;  // true when no device opened and plays are only timed
  // Kept for callers that ready a clip before its first play; the mixer reads clips as they are
  // (any sample rate), so there is nothing to convert.
  void prepare(const PcmBuffer& clip);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ll
