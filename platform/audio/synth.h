// The synthesiser: turns a sound recipe (JSON data: voices and note tracks) into a PcmBuffer.
// Every sound and tune of the game is made here at start-up; no recorded audio is shipped.
// Bad recipes come back as an error naming the field and what was expected; nothing throws.
#pragma once

#include <cstdint>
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

RecipeResult parseRecipe(const nlohmann::json& recipe);
PcmBuffer render(const RecipeDef& recipe);

SynthResult synthesize(const nlohmann::json& recipe);
SynthResult synthesizeText(std::string_view jsonText);  // also reports JSON syntax errors

// "C4", "F#3", "Bb5" to Hz (A4 = 440). Returns 0 when the name is not a note.
float noteFrequency(std::string_view name);

}  // namespace ll
