// PcmBuffer: a mono clip of 16-bit samples, the form every sound takes inside the engine.
// The synthesiser makes them, the sound bank keeps them, audio devices play them.
#pragma once

#include <cstdint>
#include <vector>

namespace ll {

struct PcmBuffer {
  int sampleRate = 44100;              // samples per second
  std::vector<std::int16_t> samples;   // mono

  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

}  // namespace ll
