// Measurements on synthesised clips shared by the audio tests: peak, loudness, brightness,
// and the "three periods in a row" rendering that shows whether a loop is seamless.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/pcm.h"
#include "platform/audio/synth.h"

namespace ll::test {

inline constexpr float kFullScale = 32767.0f;

inline float peak(const PcmBuffer& pcm, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, pcm.samples.size());
  int p = 0;
  for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(static_cast<int>(pcm.samples[i])));
  return static_cast<float>(p) / kFullScale;
}

inline float rms(const PcmBuffer& pcm, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, pcm.samples.size());
  if (to <= from) return 0.0f;
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)) / kFullScale);
}

inline std::size_t at(const PcmBuffer& pcm, double seconds) {
  return static_cast<std::size_t>(std::llround(seconds * pcm.sampleRate));
}

// A sine of frequency f has rms(step)/rms(signal) = 2 sin(pi f / rate); inverting that gives a
// rough "centre of brightness" in Hz for any clip.
inline float brightnessHz(const PcmBuffer& pcm) {
  double sig = 0.0, step = 0.0;
  for (std::size_t i = 1; i < pcm.samples.size(); ++i) {
    const double d = static_cast<double>(pcm.samples[i]) - pcm.samples[i - 1];
    sig += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    step += d * d;
  }
  if (sig <= 0.0) return 0.0f;
  const double ratio = std::min(2.0, std::sqrt(step / sig));
  return static_cast<float>(std::asin(ratio / 2.0) * pcm.sampleRate / 3.141592653589793);
}

// Upward zero crossings per second between two times: the pitch of a plain tone.
inline float pitchHz(const PcmBuffer& pcm, double from, double to) {
  int crossings = 0;
  for (std::size_t i = at(pcm, from) + 1; i < at(pcm, to) && i < pcm.samples.size(); ++i)
    if (pcm.samples[i - 1] < 0 && pcm.samples[i] >= 0) ++crossings;
  return static_cast<float>(crossings / (to - from));
}

// Renders a looping recipe as three periods one after another without wrapping. Where a loop is
// seamless, its clip equals the middle period sample for sample, and the join from its last
// sample to its first is the join from the middle period into the third.
inline PcmBuffer threePeriods(RecipeDef recipe) {
  const float period = recipe.length;
  std::vector<VoiceDef> voices;
  for (int k = 0; k < 3; ++k)
    for (VoiceDef v : recipe.voices) {
      v.start += period * static_cast<float>(k);
      voices.push_back(v);
    }
  recipe.voices = voices;
  recipe.loop = false;
  recipe.length = 3.0f * period;
  return render(recipe);
}

}  // namespace ll::test
