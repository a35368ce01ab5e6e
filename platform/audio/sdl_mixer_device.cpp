#include "platform/audio/sdl_mixer_device.h"

#include <SDL.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/audio/soft_mixer.h"
#include "platform/log/log.h"

namespace ll {

struct SdlMixerDevice::Impl {
  SDL_AudioDeviceID device = 0;
  // SDL counts the starts of a subsystem, so it is shut down here only if this object started it.
  bool ownsSubsystem = false;
  std::optional<SoftMixer> mixer;  // made once the device says its format

  // Silent mode: the same bookkeeping as the headless device, advanced by the wall clock.
  mutable RecordingAudioDevice timed;
  mutable std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

  void catchUp() const {
    const auto now = std::chrono::steady_clock::now();
    timed.advance(std::chrono::duration<double>(now - last).count());
    timed.clearEvents();
    last = now;
  }

  static void SDLCALL fill(void* self, Uint8* stream, int len) {
    Impl& m = *static_cast<Impl*>(self);
    // SDL gives the length in bytes and a stereo frame takes four, so 4096 bytes are 1024 frames.
    const std::size_t frames = static_cast<std::size_t>(len) / (sizeof(std::int16_t) * 2);
    m.mixer->mix(reinterpret_cast<std::int16_t*>(stream), frames);
  }

  // Holds SDL's audio lock for the scope, so the callback never sees a half-changed voice list.
  struct Locked {
    SDL_AudioDeviceID d;
    explicit Locked(SDL_AudioDeviceID dev) : d(dev) { SDL_LockAudioDevice(d); }
    ~Locked() { SDL_UnlockAudioDevice(d); }
  };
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
  SDL_AudioSpec want{};
  want.freq = options.frequency;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(options.chunkSize);
  want.callback = &Impl::fill;
  want.userdata = &m;
  SDL_AudioSpec have{};
  // The device may choose its own rate (the mixer resamples); format and channels stay ours.
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (m.device == 0) {
    log::warning(std::string("audio: cannot open the sound device, playing silently (") + SDL_GetError() + ")");
    if (m.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.ownsSubsystem = false;
    return;
  }
  // SDL opens a device paused. The mixer has to exist before the unpause below, because the
  // callback uses it without checking.
  m.mixer.emplace(have.freq, 2);
  SDL_PauseAudioDevice(m.device, 0);
}

SdlMixerDevice::~SdlMixerDevice() {
  Impl& m = *impl_;
  // A failed opening has already given the subsystem back in the constructor, so nothing is left
  // to close.
  if (m.device == 0) return;
  {
    // The inner scope ends the lock before the device is closed, as unlocking needs a device that
    // is still open. Closing also ends the callbacks, and only then is impl_ destroyed with the
    // mixer they read.
    Impl::Locked lock(m.device);
    m.mixer->clear();
  }
  SDL_CloseAudioDevice(m.device);
  if (m.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerDevice::silent() const { return impl_->device == 0; }

void SdlMixerDevice::prepare(const PcmBuffer&) {}

VoiceId SdlMixerDevice::play(const PcmBuffer& clip, bool loop, float volume) {
  Impl& m = *impl_;
  if (clip.empty() || clip.sampleRate <= 0) return 0;
  if (m.device == 0) {
    m.catchUp();
    return m.timed.play(clip, loop, volume);
  }
  Impl::Locked lock(m.device);
  const VoiceId id = m.mixer->play(clip, loop, volume);
  if (id == 0) {
    // Static, so the warning comes once per process, not once per device.
    static bool warned = false;
    if (!warned) log::warning("audio: every voice is busy; a sound was dropped");
    warned = true;
  }
  return id;
}

void SdlMixerDevice::stop(VoiceId id) {
  Impl& m = *impl_;
  if (m.device == 0) {
    m.catchUp();
    m.timed.stop(id);
    // catchUp() cleared the events before this call, so what the stop itself records is cleared
    // here.
    m.timed.clearEvents();
    return;
  }
  Impl::Locked lock(m.device);
  m.mixer->stop(id);
}

void SdlMixerDevice::setVolume(VoiceId id, float volume) {
  Impl& m = *impl_;
  if (m.device == 0) {
    m.catchUp();
    m.timed.setVolume(id, volume);
    m.timed.clearEvents();
    return;
  }
  Impl::Locked lock(m.device);
  m.mixer->setVolume(id, volume);
}

bool SdlMixerDevice::playing(VoiceId id) const {
  const Impl& m = *impl_;
  if (m.device == 0) {
    m.catchUp();
    return m.timed.playing(id);
  }
  // Even a plain query takes the lock, because the callback removes finished voices from the list
  // being searched.
  Impl::Locked lock(m.device);
  return m.mixer->playing(id);
}

void SdlMixerDevice::stopAll() {
  Impl& m = *impl_;
  if (m.device == 0) {
    m.catchUp();
    m.timed.stopAll();
    m.timed.clearEvents();
    return;
  }
  Impl::Locked lock(m.device);
  m.mixer->stopAll();
}

}  // namespace ll
