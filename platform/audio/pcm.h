// PcmBuffer: a mono clip of 16-bit samples, the form every sound takes inside the engine.
// The synthesiser makes them, the sound bank keeps them, audio devices play them.
//
// A clip too long to hold whole (the menu's looping tune) has no samples of its own but a
// stream: each player reads it through a cursor of its own, which makes the samples a piece at a
// time as they are reached, the same samples the whole clip would hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ll {

// One reader's way through a stream: the samples of the clip in order, from its first after
// the last, without end. Made on any thread; read on one at a time.
class PcmCursor {
 public:
  virtual ~PcmCursor() = default;
  // Back to the clip's first sample. Allocates nothing.
  virtual void restart() = 0;
  // The next `count` samples into `out`, from the clip's start again after its end. Allocates
  // nothing (fit for an audio callback).
  virtual void read(std::int16_t* out, std::size_t count) = 0;
};

class PcmStream {
 public:
  virtual ~PcmStream() = default;
  virtual std::size_t frames() const = 0;  // samples of one pass of the clip
  // A cursor at the clip's start. Allocates (its room to work in): not for an audio callback.
  virtual std::unique_ptr<PcmCursor> cursor() const = 0;
};

struct PcmBuffer {
  int sampleRate = 44100;              // samples per second
  std::vector<std::int16_t> samples;   // mono; empty for a streamed clip
  std::shared_ptr<const PcmStream> stream;  // set for a streamed clip

  std::size_t frames() const { return stream ? stream->frames() : samples.size(); }
  bool empty() const { return frames() == 0; }
  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

}  // namespace ll
