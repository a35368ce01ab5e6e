// The synthesiser: turns a sound recipe (JSON data: voices and note tracks) into a PcmBuffer.
// Every sound and tune of the game is made here; no recorded audio is shipped. A long looping
// tune is not made whole but as it plays (stream(), clipOf()), the same samples a piece at a time.
// Bad recipes come back as an error naming the field and what was expected; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/pcm.h"

namespace ll {

enum class Waveform { Sine, Triangle, SquareSoft, Noise };

struct VibratoDef {
  float rate = 0.0f;   // Hz
  float depth = 0.0f;  // semitones either side
};

// One note of one voice. Times in seconds, frequencies in Hz.
struct VoiceDef {
  Waveform wave = Waveform::Sine;
  float freq = 440.0f;     // at the start; for noise, how often a new random value is drawn
  float freqEnd = 440.0f;  // at the end: an exponential glide from freq (equal = no glide)
  float start = 0.0f;
  float duration = 0.0f;   // from the start to the end of the release
  float attack = 0.005f;   // rise from 0 to full
  float decay = 0.0f;      // fall from full to the sustain level
  float sustain = 1.0f;    // level held after the decay, 0..1
  float release = 0.02f;   // fall to 0 over the last part of the duration
  float volume = 1.0f;     // 0..1
  VibratoDef vibrato;
  float lowpass = 0.0f;    // cutoff of a gentle one-pole low-pass; 0 = off
  std::uint32_t seed = 1;  // noise only: the same seed gives the same noise
};

struct RecipeDef {
  int sampleRate = 44100;
  float gain = 1.0f;       // master gain before the soft limiter
  bool loop = false;       // notes running past the end wrap to the start, so the clip loops seamlessly
  float length = 0.0f;     // seconds; 0 = until the last voice ends
  std::vector<VoiceDef> voices;  // tracks are expanded into voices when parsed
};

struct RecipeResult {
  RecipeDef recipe;
  std::string error;  // empty when the recipe is good
  bool ok() const { return error.empty(); }
};

struct SynthResult {
  PcmBuffer pcm;
  std::string error;  // empty when the clip was made
  bool ok() const { return error.empty(); }
};

// Largest sample the limiter lets through, as a fraction of full scale.
inline constexpr float kSynthCeiling = 0.98f;
// Fade applied to both ends of a clip that does not loop, so it starts and stops without a click.
inline constexpr float kSynthEdgeFadeSeconds = 0.004f;

// Looping clips at least this long are made as they play instead of held whole.
inline constexpr float kStreamedLoopSeconds = 10.0f;

RecipeResult parseRecipe(const nlohmann::json& recipe);
// The whole clip, and its length in samples.
PcmBuffer render(const RecipeDef& recipe);
std::size_t clipFrames(const RecipeDef& recipe);
// A looping recipe's clip made as it is read, sample for sample what render() makes, its plan
// a few hundred bytes a note; nullptr for a recipe that does not loop or makes no samples.
std::shared_ptr<const PcmStream> stream(const RecipeDef& recipe);
// The clip as the game holds it: a stream for a loop of kStreamedLoopSeconds or more, else whole.
PcmBuffer clipOf(const RecipeDef& recipe);

SynthResult synthesize(const nlohmann::json& recipe);
SynthResult synthesizeText(std::string_view jsonText);  // also reports JSON syntax errors

// "C4", "F#3", "Bb5" to Hz (A4 = 440). Returns 0 when the name is not a note.
float noteFrequency(std::string_view name);

}  // namespace ll
