/*
 * Mixes up to kMaxVoices clips into one mono sum, limits it and copies it to each output channel.
 * play() adds a voice, while stop() and setVolume() only set a target that mix() moves the gain
 * towards, frame by frame; mix() also removes voices that have ended. Streamed clips are read
 * through pooled readers, each marked busy while a voice holds it. There is no lock in here, so
 * the caller must keep the other calls from overlapping with mix().
 */
#include "platform/audio/soft_mixer.h"

#include <algorithm>
#include <cmath>

namespace ll {

SoftMixer::SoftMixer(int outputRate, int outputChannels)
    : rate_(std::max(1, outputRate)),
      channels_(std::max(1, outputChannels)),
      fadeStep_(1.0f / (kFadeSeconds * static_cast<float>(rate_))),
      releaseStep_(1.0f / (kReleaseSeconds * static_cast<float>(rate_))) {
  // The list never outgrows this room, so adding a voice does not reallocate it.
  voices_.reserve(kMaxVoices);
}

VoiceId SoftMixer::newId() {
  const VoiceId id = next_++;
  // 0 means no voice, so the counter skips it when it wraps.
  if (next_ == 0) next_ = 1;
  return id;
}

SoftMixer::Voice* SoftMixer::find(VoiceId id) {
  if (id == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const SoftMixer::Voice* SoftMixer::find(VoiceId id) const { return const_cast<SoftMixer*>(this)->find(id); }

void SoftMixer::Reader::start(const std::shared_ptr<const PcmStream>& s) {
  // A reader that last served the same stream keeps its cursor, since making one allocates and
  // restarting one does not. Setting made to 0 below disowns the old samples in the ring.
  if (stream != s || !cursor) {
    stream = s;
    cursor = s->cursor();
  }
  cursor->restart();
  next = 0;
  made = 0;
  busy = true;
}

std::int16_t SoftMixer::Reader::at(std::size_t i) {
  const std::size_t n = stream->frames();
  for (;;) {
    // How far i is behind the newest sample made, round the clip.
    const std::size_t back = (next + n - 1 - i % n) % n;
    // With n = 1000, next = 256 and made = 256, sample 250 has back = 1005 % 1000 = 5 and lies at
    // ring position 250 % kRing. A sample not made yet, or already overwritten, is reached by
    // reading on, round the clip if need be.
    if (made > back && back < kRing) return ring[(made - 1 - back) % kRing];
    const std::size_t slot = made % kRing;
    // The piece stops at the ring's end, so the cursor can write it in one run.
    const std::size_t count = std::min(kRing / 4, kRing - slot);
    cursor->read(ring.data() + slot, count);
    next = (next + count) % n;
    made += count;
  }
}

// Must be called before a voice is dropped, or its reader would stay busy and never be used again.
void SoftMixer::release(Voice& v) {
  if (v.reader) v.reader->busy = false;
  v.reader = nullptr;
}

void SoftMixer::clear() {
  for (Voice& v : voices_) release(v);
  voices_.clear();
}

VoiceId SoftMixer::play(const PcmBuffer& clip, bool loop, float volume) {
  if (clip.empty() || clip.sampleRate <= 0) return 0;
  if (voices_.size() >= kMaxVoices) {
    // Make room by letting go of the quietest voice that is already on its way out.
    auto quietest = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
      // Adding 2 sorts live voices behind all ending ones: an ending voice at 0.9 goes before a
      // live one at 0.1, which counts as 2.1. If the winner is not ending, none is, and the new
      // sound is refused.
      return (a.ending ? a.gain : 2.0f + a.gain) < (b.ending ? b.gain : 2.0f + b.gain);
    });
    if (!quietest->ending) return 0;
    release(*quietest);
    voices_.erase(quietest);
  }
  Voice v;
  v.id = newId();
  // Only the address is kept, so the clip must outlive the voice.
  v.clip = &clip;
  v.loop = loop;
  // Clip samples per output frame: a 22050 Hz clip on a 44100 Hz output moves on by 0.5.
  v.step = static_cast<double>(clip.sampleRate) / rate_;
  v.target = clampVolume(volume);
  // A one-shot clip starts from silence by itself (the synthesiser fades its edges); a loop may be
  // joined anywhere, so it fades in.
  v.gain = loop ? 0.0f : v.target;
  if (clip.stream) {
    // An idle reader of the same stream comes first, then any idle one, then a new one. Readers
    // are held by pointer, so the voices' links stay good when the pool grows.
    auto free = std::find_if(readers_.begin(), readers_.end(), [&](const auto& r) { return !r->busy && r->stream == clip.stream; });
    if (free == readers_.end()) free = std::find_if(readers_.begin(), readers_.end(), [](const auto& r) { return !r->busy; });
    if (free == readers_.end()) free = readers_.insert(readers_.end(), std::make_unique<Reader>());
    (*free)->start(clip.stream);
    v.reader = free->get();
  }
  voices_.push_back(v);
  return v.id;
}

void SoftMixer::stop(VoiceId id) {
  if (Voice* v = find(id)) {
    // The voice stays in the list to fade out in mix(), though playing() reports false from now
    // on.
    v->ending = true;
    v->target = 0;
  }
}

void SoftMixer::setVolume(VoiceId id, float volume) {
  // An ending voice ignores new volumes: a target above 0 would keep its gain from reaching 0, and
  // it would never be removed.
  if (Voice* v = find(id); v && !v->ending) v->target = clampVolume(volume);
}

bool SoftMixer::playing(VoiceId id) const {
  const Voice* v = find(id);
  return v && !v->ending;
}

void SoftMixer::stopAll() {
  for (Voice& v : voices_) {
    v.ending = true;
    v.target = 0;
  }
}

void SoftMixer::mix(float* out, std::size_t frames) {
  scratch_.assign(frames, 0.0f);  // keeps its room: no allocation once warm
  constexpr float kSampleScale = 1.0f / 32768.0f;
  for (Voice& v : voices_) {
    const std::vector<std::int16_t>& s = v.clip->samples;
    const std::size_t length = v.clip->frames();
    const double n = static_cast<double>(length);
    for (std::size_t f = 0; f < frames; ++f) {
      if (v.position >= n) {
        if (!v.loop) {
          v.ending = true;
          v.gain = 0;
          break;
        }
        // Keeps the fraction, so the pitch holds across the join: 100.5 in a clip of 100 samples
        // becomes 0.5.
        v.position = std::fmod(v.position, n);
      }
      const std::size_t i = static_cast<std::size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(i));
      // The last sample of a loop blends into the first; in a one-shot it blends with itself, so
      // nothing past the end is read.
      const std::size_t j = i + 1 < length ? i + 1 : (v.loop ? 0 : i);
      const float a = v.reader ? v.reader->at(i) : s[i];
      const float b = v.reader ? v.reader->at(j) : s[j];
      const float sample = (a + (b - a) * frac) * kSampleScale;
      if (v.gain != v.target)
        v.gain = v.gain < v.target ? std::min(v.target, v.gain + fadeStep_) : std::max(v.target, v.gain - fadeStep_);
      scratch_[f] += sample * v.gain;
      v.position += v.step;
      if (v.ending && v.gain <= 0.0f) break;
    }
  }
  // Readers are given back before the erase below, which shifts voices about and destroys the
  // ended ones.
  for (Voice& v : voices_)
    if (v.ending && v.gain <= 0.0f) release(v);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.ending && v.gain <= 0.0f; }),
                voices_.end());

  // The limiter: the gain drops at once to keep a loud sum under the ceiling, and comes back up
  // over kReleaseSeconds, so a crowd of sounds is turned down together instead of clipping.
  for (std::size_t f = 0; f < frames; ++f) {
    const float level = std::abs(scratch_[f]);
    // A level at twice the ceiling brings the gain to 0.5. Silence never passes the test, so there
    // is no division by 0.
    if (level * limiterGain_ > kCeiling) limiterGain_ = kCeiling / level;
    const float y = scratch_[f] * limiterGain_;
    limiterGain_ = std::min(1.0f, limiterGain_ + releaseStep_);
    for (int c = 0; c < channels_; ++c) out[f * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)] = y;
  }
}

void SoftMixer::mix(std::int16_t* out, std::size_t frames) {
  floats_.resize(frames * static_cast<std::size_t>(channels_));
  mix(floats_.data(), frames);
  // Scaling by 32767 keeps a full 1.0 within 16 bits, where 32768 would not fit.
  for (std::size_t i = 0; i < floats_.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(floats_[i], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace ll
