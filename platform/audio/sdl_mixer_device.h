// SdlMixerDevice: the desktop and browser AudioDevice. It opens one SDL audio device and mixes
// the playing PcmBuffers into it itself: the clips are made by the synthesiser, so no decoder
// library is needed, and every clip plays straight from the sound bank, at its own rate (the
// mixer steps through it at clip rate / device rate, between samples). When no sound device can
// be opened it warns once and carries on silently, timing voices by their clip length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_device.h"

namespace ll {

struct SdlMixerOptions {
  int frequency = 44100;  // Hz the voices are mixed at (SDL converts for the hardware)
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

namespace detail {
// One voice of the mixer: a mono 16-bit clip, read at `step` clip samples per output sample.
struct MixVoice {
  VoiceId id = 0;  // 0: free
  const std::int16_t* samples = nullptr;
  std::size_t length = 0;
  std::uint64_t position = 0;  // in the clip, 16.16 fixed point
  std::uint32_t step = 1 << 16;  // 16.16 fixed point
  bool loop = false;
  float volume = 1.0f;  // 0..1
};
// Mixes the voices into `frames` interleaved stereo frames (the same on both sides), summed and
// clipped to 16 bits; each voice moves on, and one that reaches its end without looping is freed.
void mixVoices(MixVoice* voices, std::size_t count, std::int16_t* out, std::size_t frames);
}  // namespace detail

}  // namespace ll
