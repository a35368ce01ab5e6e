#include "platform/audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ll {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One biquad section, direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages of the K curve for any sample rate: a high shelf of about +4 dB above 1.7 kHz
// (the head's effect) and a high-pass near 38 Hz.
Biquad shelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(kPi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

}  // namespace

double loudestWindowLufs(const PcmBuffer& clip, double volume, bool loop) {
  const std::size_t n = clip.samples.size();
  if (n == 0 || clip.sampleRate <= 0 || volume <= 0) return -120.0;
  // A loop goes round twice so its join is heard; a one-shot gets a window of silence after it.
  const std::size_t window = std::max<std::size_t>(1, static_cast<std::size_t>(kLoudnessWindowSeconds * clip.sampleRate));
  const std::size_t total = loop ? 2 * n : n + window;
  Biquad a = shelf(clip.sampleRate), b = highPass(clip.sampleRate);
  std::vector<double> sq(total);
  for (std::size_t i = 0; i < total; ++i) {
    const double x = i < n || loop ? clip.samples[i % n] / 32768.0 * volume : 0.0;
    const double y = b.step(a.step(x));
    sq[i] = y * y;
  }
  // The loudest window, sliding sample by sample over running sums.
  double sum = 0, best = 0;
  for (std::size_t i = 0; i < total; ++i) {
    sum += sq[i];
    if (i >= window) sum -= sq[i - window];
    if (i + 1 >= window) best = std::max(best, sum / static_cast<double>(window));
  }
  if (best <= 1e-12) return -120.0;
  return -0.691 + 10.0 * std::log10(best);
}

}  // namespace ll
