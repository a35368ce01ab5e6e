// SoftMixer: the game's own mixer. It sums the playing voices into the device's buffer, glides
// every change of level (a stop, a restart, a new volume) over a few milliseconds so nothing
// ticks, and runs the sum through a limiter so any number of voices at once never clips.
// It knows no device: the SDL device calls mix() from its audio callback, and tests call it
// directly, so what a test hears is what a player hears.
//
// A streamed clip (PcmBuffer::stream) is read through a cursor of the voice's own, which makes
// its samples into a small ring a chunk at a time as the voice reaches them; the cursors and
// rings are made by play() and reused, so mix() allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/pcm.h"

namespace ll {

class SoftMixer {
 public:
  // A stop or a change of volume glides over this long; a looping voice fades in over it too.
  static constexpr float kFadeSeconds = 0.015f;
  // The limiter keeps every output sample at or under this fraction of full scale (-1 dBFS).
  static constexpr float kCeiling = 0.891f;
  // How fast the limiter lets the level back up after a loud moment.
  static constexpr float kReleaseSeconds = 0.12f;
  static constexpr std::size_t kMaxVoices = 48;

  explicit SoftMixer(int outputRate = 44100, int outputChannels = 2);

  // Starts a voice (volume 0..1, clamped); 0 when the clip is empty or every voice is busy.
  VoiceId play(const PcmBuffer& clip, bool loop, float volume);
  // Fades the voice out over kFadeSeconds; from now on it counts as not playing.
  void stop(VoiceId id);
  void setVolume(VoiceId id, float volume);
  bool playing(VoiceId id) const;
  void stopAll();
  // Drops every voice at once (the device is closing: nothing is heard any more).
  void clear();

  // Mixes the next `frames` frames into `out` (interleaved, outputChannels samples a frame).
  void mix(std::int16_t* out, std::size_t frames);
  // The same in floats (full scale 1.0), before the conversion to 16 bits; for measurements.
  void mix(float* out, std::size_t frames);

  int outputRate() const { return rate_; }
  int outputChannels() const { return channels_; }
  std::size_t voiceCount() const { return voices_.size(); }
  // The limiter's gain now (1: not limiting).
  float limiterGain() const { return limiterGain_; }

 private:
  // A voice's way through a streamed clip: the samples its cursor made last, in a ring.
  struct Reader {
    static constexpr std::size_t kRing = 2048;  // samples; the cursor makes kRing / 4 at a time
    std::shared_ptr<const PcmStream> stream;  // kept until the reader is next used
    std::unique_ptr<PcmCursor> cursor;
    std::array<std::int16_t, kRing> ring{};
    std::size_t next = 0;     // the clip sample the cursor makes next
    std::uint64_t made = 0;   // samples made since the start; the newest is in ring[(made - 1) % kRing]
    bool busy = false;
    void start(const std::shared_ptr<const PcmStream>& s);
    std::int16_t at(std::size_t i);  // clip sample i, at or a little after the last one asked for
  };
  struct Voice {
    VoiceId id = 0;
    const PcmBuffer* clip = nullptr;
    double position = 0;  // in clip samples
    double step = 1;      // clip samples per output frame
    bool loop = false;
    bool ending = false;  // fading out, then removed
    float gain = 0;       // now
    float target = 0;     // where gain glides to
    Reader* reader = nullptr;  // for a streamed clip
  };
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  VoiceId newId();
  void release(Voice& v);

  int rate_;
  int channels_;
  float fadeStep_;     // gain change per output frame while gliding
  float releaseStep_;  // limiter gain regained per output frame
  float limiterGain_ = 1.0f;
  std::vector<Voice> voices_;
  std::vector<std::unique_ptr<Reader>> readers_;  // grown by play(), never shrunk
  std::vector<float> scratch_;  // the mono sum
  std::vector<float> floats_;   // the limited output before 16 bits
  VoiceId next_ = 1;
};

}  // namespace ll
