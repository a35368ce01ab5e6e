// SdlMixerDevice: the desktop AudioDevice, playing PcmBuffers through SDL_mixer channels.
// Each clip is converted once to the device's format and cached. When no sound device can be
// opened it warns once and carries on silently, timing voices by their clip length.
#pragma once

#include <memory>

#include "platform/audio/audio_device.h"

namespace ll {

struct SdlMixerOptions {
  int frequency = 44100;  // Hz asked of the device
  int channels = 32;      // voices that can sound at once
  int chunkSize = 1024;   // device buffer in sample frames: about 23 ms at 44100 Hz
};

class SdlMixerDevice final : public AudioDevice {
 public:
  explicit SdlMixerDevice(const SdlMixerOptions& options = {});
  ~SdlMixerDevice() override;
  SdlMixerDevice(const SdlMixerDevice&) = delete;
  SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

  VoiceId play(const PcmBuffer& clip, bool loop, float volume) override;
  void stop(VoiceId id) override;
  void setVolume(VoiceId id, float volume) override;
  bool playing(VoiceId id) const override;
  void stopAll() override;

  bool silent() const;  // true when no device opened and plays are only timed
  // Converts the clip to the device's format now, so its first play does no work (the menu's
  // music would otherwise be converted in the first frame). Any thread, before the device is
  // shared with the one that plays.
  void prepare(const PcmBuffer& clip);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ll
