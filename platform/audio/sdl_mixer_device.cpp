#include "platform/audio/sdl_mixer_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/log/log.h"

namespace ll {
namespace {

// Identifies a clip's contents cheaply, so a cached chunk is never served for a different clip
// that happens to reuse the address of a freed one.
std::uint64_t fingerprint(const PcmBuffer& clip) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  mix(reinterpret_cast<std::uintptr_t>(clip.samples.data()));
  mix(clip.samples.size());
  mix(static_cast<std::uint64_t>(clip.sampleRate));
  const std::size_t n = clip.samples.size();
  const std::size_t step = std::max<std::size_t>(1, n / 256);
  for (std::size_t i = 0; i < n; i += step) mix(static_cast<std::uint16_t>(clip.samples[i]));
  return h;
}

int mixerVolume(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

}  // namespace

struct SdlMixerDevice::Impl {
  struct Cached {
    std::uint64_t print = 0;
    std::vector<Uint8> bytes;  // owned here; the chunk only points at them
    Mix_Chunk* chunk = nullptr;
  };

  bool open = false;
  bool ownsSubsystem = false;
  int frequency = 0;
  Uint16 format = 0;
  int outChannels = 0;
  std::vector<VoiceId> channelVoice;  // which voice each mixer channel plays, 0 = none
  std::unordered_map<const PcmBuffer*, Cached> cache;
  VoiceId next = 1;
  bool warnedBusy = false;

  // Silent mode: the same bookkeeping as the headless device, advanced by the wall clock.
  mutable RecordingAudioDevice timed;
  mutable std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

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

  int channelOf(VoiceId id) const {
    if (id == 0) return -1;
    for (std::size_t ch = 0; ch < channelVoice.size(); ++ch)
      if (channelVoice[ch] == id) return static_cast<int>(ch);
    return -1;
  }

  void dropChunk(Cached& c) {
    if (!c.chunk) return;
    for (std::size_t ch = 0; ch < channelVoice.size(); ++ch) {
      if (Mix_GetChunk(static_cast<int>(ch)) == c.chunk) {
        Mix_HaltChannel(static_cast<int>(ch));
        channelVoice[ch] = 0;
      }
    }
    Mix_FreeChunk(c.chunk);
    c.chunk = nullptr;
  }

  Mix_Chunk* chunkFor(const PcmBuffer& clip) {
    const std::uint64_t print = fingerprint(clip);
    Cached& c = cache[&clip];
    if (c.chunk && c.print == print) return c.chunk;
    dropChunk(c);

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format, static_cast<Uint8>(outChannels),
                          frequency) < 0) {
      log::warning(std::string("audio: cannot convert a clip to the device format: ") + SDL_GetError());
      cache.erase(&clip);
      return nullptr;
    }
    const std::size_t inBytes = clip.samples.size() * sizeof(std::int16_t);
    c.bytes.assign(inBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)), 0);
    std::memcpy(c.bytes.data(), clip.samples.data(), inBytes);
    std::size_t outBytes = inBytes;
    if (cvt.needed) {
      cvt.buf = c.bytes.data();
      cvt.len = static_cast<int>(inBytes);
      if (SDL_ConvertAudio(&cvt) != 0) {
        log::warning(std::string("audio: clip conversion failed: ") + SDL_GetError());
        cache.erase(&clip);
        return nullptr;
      }
      outBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    const std::size_t frame = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8 * outChannels);
    outBytes -= outBytes % std::max<std::size_t>(1, frame);
    c.bytes.resize(outBytes);
    c.bytes.shrink_to_fit();  // the conversion needed more room than the result keeps
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(outBytes));
    if (!c.chunk) {
      log::warning(std::string("audio: cannot make a mixer chunk: ") + Mix_GetError());
      cache.erase(&clip);
      return nullptr;
    }
    c.print = print;
    return c.chunk;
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
  if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, options.chunkSize) != 0) {
    log::warning(std::string("audio: cannot open the sound device, playing silently (") + Mix_GetError() + ")");
    if (m.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.ownsSubsystem = false;
    return;
  }
  if (Mix_QuerySpec(&m.frequency, &m.format, &m.outChannels) == 0) {
    log::warning(std::string("audio: sound device gave no format, playing silently (") + Mix_GetError() + ")");
    Mix_CloseAudio();
    if (m.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.ownsSubsystem = false;
    return;
  }
  const int channels = Mix_AllocateChannels(std::max(1, options.channels));
  m.channelVoice.assign(static_cast<std::size_t>(channels), 0);
  m.open = true;
}

SdlMixerDevice::~SdlMixerDevice() {
  Impl& m = *impl_;
  if (!m.open) return;
  Mix_HaltChannel(-1);
  for (auto& [clip, cached] : m.cache)
    if (cached.chunk) Mix_FreeChunk(cached.chunk);
  m.cache.clear();
  Mix_CloseAudio();
  if (m.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerDevice::silent() const { return !impl_->open; }

void SdlMixerDevice::prepare(const PcmBuffer& clip) {
  if (impl_->open && !clip.samples.empty() && clip.sampleRate > 0) impl_->chunkFor(clip);
}

VoiceId SdlMixerDevice::play(const PcmBuffer& clip, bool loop, float volume) {
  Impl& m = *impl_;
  if (clip.samples.empty() || clip.sampleRate <= 0) return 0;
  if (!m.open) {
    m.catchUp();
    return m.timed.play(clip, loop, volume);
  }
  // Pick the free channel ourselves so its volume is set before the first sample sounds.
  int channel = -1;
  for (std::size_t ch = 0; ch < m.channelVoice.size(); ++ch) {
    if (!Mix_Playing(static_cast<int>(ch))) {
      channel = static_cast<int>(ch);
      break;
    }
  }
  if (channel < 0) {
    if (!m.warnedBusy) log::warning("audio: every mixer channel is busy; a sound was dropped");
    m.warnedBusy = true;
    return 0;
  }
  Mix_Chunk* chunk = m.chunkFor(clip);
  if (!chunk) return 0;
  Mix_Volume(channel, mixerVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    log::warning(std::string("audio: cannot play a sound: ") + Mix_GetError());
    return 0;
  }
  const VoiceId id = m.newId();
  m.channelVoice[static_cast<std::size_t>(channel)] = id;
  return id;
}

void SdlMixerDevice::stop(VoiceId id) {
  Impl& m = *impl_;
  if (!m.open) {
    m.catchUp();
    m.timed.stop(id);
    m.timed.clearEvents();
    return;
  }
  const int ch = m.channelOf(id);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  m.channelVoice[static_cast<std::size_t>(ch)] = 0;
}

void SdlMixerDevice::setVolume(VoiceId id, float volume) {
  Impl& m = *impl_;
  if (!m.open) {
    m.catchUp();
    m.timed.setVolume(id, volume);
    m.timed.clearEvents();
    return;
  }
  const int ch = m.channelOf(id);
  if (ch >= 0) Mix_Volume(ch, mixerVolume(volume));
}

bool SdlMixerDevice::playing(VoiceId id) const {
  const Impl& m = *impl_;
  if (!m.open) {
    m.catchUp();
    return m.timed.playing(id);
  }
  const int ch = m.channelOf(id);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerDevice::stopAll() {
  Impl& m = *impl_;
  if (!m.open) {
    m.catchUp();
    m.timed.stopAll();
    m.timed.clearEvents();
    return;
  }
  Mix_HaltChannel(-1);
  std::fill(m.channelVoice.begin(), m.channelVoice.end(), 0);
}

}  // namespace ll
