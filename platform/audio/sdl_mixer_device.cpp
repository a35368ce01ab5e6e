#include "platform/audio/sdl_mixer_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/log/log.h"

namespace ll {

namespace {

// Adds n samples of the voice into sum, moving it on; frees it when it ends without looping.
void mixInto(detail::MixVoice& voice, float* sum, std::size_t n) {
  const std::uint64_t end = static_cast<std::uint64_t>(voice.length) << 16;
  for (std::size_t f = 0; f < n; ++f) {
    if (voice.position >= end) {
      if (!voice.loop || end == 0) break;
      voice.position -= end;
    }
    // Between two samples by how far the position is past the first (the clip's last one
    // blends into its first when it loops, into silence when it does not).
    const auto i = static_cast<std::size_t>(voice.position >> 16);
    const float t = static_cast<float>(voice.position & 0xFFFF) / 65536.0f;
    const float a = voice.samples[i];
    const float b = i + 1 < voice.length ? voice.samples[i + 1] : (voice.loop ? voice.samples[0] : 0.0f);
    sum[f] += (a + (b - a) * t) * voice.volume;
    voice.position += voice.step;
  }
  if (!voice.loop && voice.position >= end) voice = detail::MixVoice{};
}

}  // namespace

void detail::mixVoices(MixVoice* voices, std::size_t count, std::int16_t* out, std::size_t frames) {
  constexpr std::size_t kBlock = 256;
  for (std::size_t start = 0; start < frames; start += kBlock) {
    const std::size_t n = std::min(kBlock, frames - start);
    float sum[kBlock] = {};
    for (std::size_t v = 0; v < count; ++v)
      if (voices[v].id != 0) mixInto(voices[v], sum, n);
    for (std::size_t f = 0; f < n; ++f) {
      const auto s = static_cast<std::int16_t>(std::clamp(sum[f], -32768.0f, 32767.0f));
      out[2 * (start + f)] = s;
      out[2 * (start + f) + 1] = s;
    }
  }
}

struct SdlMixerDevice::Impl {
  SDL_AudioDeviceID device = 0;
  bool ownsSubsystem = false;
  int frequency = 0;
  std::vector<detail::MixVoice> voices;  // touched under the device's lock
  VoiceId next = 1;
  bool warnedBusy = false;

  // Silent mode: the same bookkeeping as the headless device, advanced by the wall clock.
  mutable RecordingAudioDevice timed;
  mutable std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

  static void callback(void* self, Uint8* stream, int len) {
    auto& m = *static_cast<Impl*>(self);
    const std::size_t frames = static_cast<std::size_t>(len) / (2 * sizeof(std::int16_t));
    detail::mixVoices(m.voices.data(), m.voices.size(), reinterpret_cast<std::int16_t*>(stream), frames);
  }

  void catchUp() const {
    const auto now = std::chrono::steady_clock::now();
    timed.advance(std::chrono::duration<double>(now - last).count());
    timed.clearEvents();
    last = now;
  }

  VoiceId newId() {
    const VoiceId id = next++;
    if (next == 0) next = 1;
    return id;
  }

  detail::MixVoice* voiceOf(VoiceId id) {
    if (id == 0) return nullptr;
    for (detail::MixVoice& v : voices)
      if (v.id == id) return &v;
    return nullptr;
  }

  // Runs fn under the device's lock, so the mixing thread never sees a voice half changed.
  template <class Fn>
  auto locked(Fn&& fn) {
    SDL_LockAudioDevice(device);
    struct Unlock {
      SDL_AudioDeviceID d;
      ~Unlock() { SDL_UnlockAudioDevice(d); }
    } unlock{device};
    return fn();
  }
};

SdlMixerDevice::SdlMixerDevice(const SdlMixerOptions& options) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::warning(std::string("audio: no sound device, playing silently (") + SDL_GetError() + ")");
      return;
    }
    m.ownsSubsystem = true;
  }
  m.voices.assign(static_cast<std::size_t>(std::max(1, options.channels)), detail::MixVoice{});
  SDL_AudioSpec want{}, have{};
  want.freq = std::clamp(options.frequency, 8000, 192000);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(std::clamp(options.chunkSize, 64, 8192));
  want.callback = &Impl::callback;
  want.userdata = &m;
  // No changes allowed: SDL converts the mix for whatever the hardware wants.
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (m.device == 0) {
    log::warning(std::string("audio: cannot open the sound device, playing silently (") + SDL_GetError() + ")");
    if (m.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.ownsSubsystem = false;
    return;
  }
  m.frequency = want.freq;
  SDL_PauseAudioDevice(m.device, 0);
}

SdlMixerDevice::~SdlMixerDevice() {
  Impl& m = *impl_;
  if (m.device == 0) return;
  SDL_CloseAudioDevice(m.device);
  if (m.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerDevice::silent() const { return impl_->device == 0; }

VoiceId SdlMixerDevice::play(const PcmBuffer& clip, bool loop, float volume) {
  Impl& m = *impl_;
  if (clip.samples.empty() || clip.sampleRate <= 0) return 0;
  if (m.device == 0) {
    m.catchUp();
    return m.timed.play(clip, loop, volume);
  }
  // The clip's samples per device sample, in 16.16 fixed point.
  const auto step = static_cast<std::uint32_t>(
      std::clamp((static_cast<std::uint64_t>(clip.sampleRate) << 16) / static_cast<std::uint64_t>(m.frequency),
                 std::uint64_t{1}, std::uint64_t{1} << 24));
  const VoiceId id = m.locked([&]() -> VoiceId {
    for (detail::MixVoice& v : m.voices)
      if (v.id == 0) {
        v = {m.newId(), clip.samples.data(), clip.samples.size(), 0, step, loop, clampVolume(volume)};
        return v.id;
      }
    return 0;
  });
  if (id == 0 && !m.warnedBusy) {
    log::warning("audio: every voice is busy; a sound was dropped");
    m.warnedBusy = true;
  }
  return id;
}

void SdlMixerDevice::stop(VoiceId id) {
  Impl& m = *impl_;
  if (m.device == 0) {
    m.catchUp();
    m.timed.stop(id);
    m.timed.clearEvents();
    return;
  }
  m.locked([&] {
    if (detail::MixVoice* v = m.voiceOf(id)) *v = detail::MixVoice{};
  });
}

void SdlMixerDevice::setVolume(VoiceId id, float volume) {
  Impl& m = *impl_;
  if (m.device == 0) {
    m.catchUp();
    m.timed.setVolume(id, volume);
    m.timed.clearEvents();
    return;
  }
  m.locked([&] {
    if (detail::MixVoice* v = m.voiceOf(id)) v->volume = clampVolume(volume);
  });
}

bool SdlMixerDevice::playing(VoiceId id) const {
  Impl& m = *impl_;
  if (m.device == 0) {
    m.catchUp();
    return m.timed.playing(id);
  }
  return m.locked([&] { return m.voiceOf(id) != nullptr; });
}

void SdlMixerDevice::stopAll() {
  Impl& m = *impl_;
  if (m.device == 0) {
    m.catchUp();
    m.timed.stopAll();
    m.timed.clearEvents();
    return;
  }
  m.locked([&] { std::fill(m.voices.begin(), m.voices.end(), detail::MixVoice{}); });
}

}  // namespace ll
