#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <numbers>

#include <nlohmann/json.hpp>

namespace ll {
namespace {

using nlohmann::json;

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 48000;
constexpr float kMaxClipSeconds = 120.0f;     // guards memory against a mistyped length
constexpr std::size_t kMaxVoices = 20000;
constexpr double kMaxVoiceSeconds = 1200.0;    // all voices' lengths added up
constexpr float kMinEdgeSeconds = 0.002f;    // shortest attack and release
constexpr float kLimiterKnee = 0.6f;           // below this the limiter leaves samples alone

// ---------------------------------------------------------------------------------------------
// Recipe parsing: every field is checked for type and range; the first problem becomes the error.

struct Range {
  double lo;
  double hi;
  bool loExclusive;
  std::string describe() const {
    auto num = [](double v) {
      std::string s = std::to_string(v);
      s.erase(s.find_last_not_of('0') + 1);
      if (!s.empty() && s.back() == '.') s.pop_back();
      return s;
    };
    if (hi >= 1e9) return std::string("a number ") + (loExclusive ? "> " : ">= ") + num(lo);
    return "a number from " + num(lo) + " to " + num(hi);
  }
  bool contains(double v) const { return (loExclusive ? v > lo : v >= lo) && v <= hi; }
};

constexpr Range kPositive{0.0, 1e12, true};
constexpr Range kNonNegative{0.0, 1e12, false};
constexpr Range kUnit{0.0, 1.0, false};

const char* typeName(const json& v) { return v.type_name(); }

class Parser {
 public:
  std::string error;
  bool failed() const { return !error.empty(); }

  void fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = path + ": " + what;
  }

  static std::string at(const std::string& base, std::string_view key) {
    return base.empty() ? std::string(key) : base + "." + std::string(key);
  }
  static std::string index(const std::string& base, std::size_t i) {
    return base + "[" + std::to_string(i) + "]";
  }

  bool expectObject(const json& v, const std::string& path) {
    if (!v.is_object()) fail(path.empty() ? "recipe" : path, std::string("expected an object, got ") + typeName(v));
    return !failed();
  }

  // Unknown keys are errors so that a misspelt field ("atack") is not silently ignored.
  void onlyKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
        fail(at(path, it.key()), "unknown field");
        return;
      }
    }
  }

  bool checkNumber(const json& v, const std::string& path, Range range, double& out) {
    if (!v.is_number()) {
      fail(path, "expected " + range.describe() + ", got " + typeName(v));
      return false;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || !range.contains(d)) {
      fail(path, "expected " + range.describe() + ", got " + v.dump());
      return false;
    }
    out = d;
    return true;
  }

  // Reads obj[key] into out if present; a required field that is missing is an error.
  bool number(const json& obj, const std::string& path, std::string_view key, float& out, Range range,
              bool required) {
    const std::string p = at(path, key);
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) fail(p, "missing, expected " + range.describe());
      return false;
    }
    double d = 0;
    if (!checkNumber(*it, p, range, d)) return false;
    out = static_cast<float>(d);
    return true;
  }

  bool integer(const json& obj, const std::string& path, std::string_view key, long long& out, long long lo,
               long long hi) {
    const std::string p = at(path, key);
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    const std::string want = "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!it->is_number_integer()) {
      fail(p, "expected " + want + ", got " + (it->is_number() ? it->dump() : std::string(typeName(*it))));
      return false;
    }
    const long long v = it->get<long long>();
    if (v < lo || v > hi) {
      fail(p, "expected " + want + ", got " + std::to_string(v));
      return false;
    }
    out = v;
    return true;
  }

  void boolean(const json& obj, const std::string& path, std::string_view key, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_boolean()) {
      fail(at(path, key), std::string("expected true or false, got ") + typeName(*it));
      return;
    }
    out = it->get<bool>();
  }

  void waveform(const json& obj, const std::string& path, Waveform& out) {
    const std::string p = at(path, "wave");
    auto it = obj.find("wave");
    const char* expected = "expected one of \"sine\", \"triangle\", \"square-soft\", \"noise\"";
    if (it == obj.end()) return fail(p, std::string("missing, ") + expected);
    if (!it->is_string()) return fail(p, std::string(expected) + ", got " + typeName(*it));
    const std::string& name = it->get_ref<const std::string&>();
    if (name == "sine") out = Waveform::Sine;
    else if (name == "triangle") out = Waveform::Triangle;
    else if (name == "square-soft") out = Waveform::SquareSoft;
    else if (name == "noise") out = Waveform::Noise;
    else fail(p, std::string(expected) + ", got \"" + name + "\"");
  }

  // A frequency is a number in Hz or a note name such as "C4", "F#3", "Bb5".
  bool pitch(const json& v, const std::string& path, float& out, float maxHz) {
    if (v.is_string()) {
      const float f = noteFrequency(v.get_ref<const std::string&>());
      if (f <= 0.0f) {
        fail(path, "expected a note name like \"C4\" or a frequency in Hz, got " + v.dump());
        return false;
      }
      out = f;
    } else {
      double d = 0;
      if (!checkNumber(v, path, Range{0.0, maxHz, true}, d)) return false;
      out = static_cast<float>(d);
    }
    if (out > maxHz) {
      fail(path, "expected a frequency up to " + std::to_string(static_cast<int>(maxHz)) + " Hz, got " + v.dump());
      return false;
    }
    return true;
  }

  // The sound of a voice: shared by single voices and by the note template of a track.
  void sound(const json& obj, const std::string& path, VoiceDef& v) {
    waveform(obj, path, v.wave);
    if (failed()) return;
    number(obj, path, "attack", v.attack, kNonNegative, false);
    number(obj, path, "decay", v.decay, kNonNegative, false);
    number(obj, path, "sustain", v.sustain, kUnit, false);
    number(obj, path, "release", v.release, kNonNegative, false);
    number(obj, path, "volume", v.volume, kUnit, false);
    number(obj, path, "lowpass", v.lowpass, kPositive, false);
    long long seed = 0;
    if (integer(obj, path, "seed", seed, 0, 0xFFFFFFFFll)) v.seed = static_cast<std::uint32_t>(seed);
    if (failed()) return;
    auto vib = obj.find("vibrato");
    if (vib != obj.end()) {
      const std::string vp = at(path, "vibrato");
      if (!expectObject(*vib, vp)) return;
      onlyKeys(*vib, vp, {"rate", "depth"});
      number(*vib, vp, "rate", v.vibrato.rate, Range{0.0, 40.0, true}, true);
      number(*vib, vp, "depth", v.vibrato.depth, Range{0.0, 2.0, false}, true);
    }
  }

  float maxFrequency(Waveform w, int sampleRate) const {
    // Tones stay below the Nyquist limit; noise may redraw at up to every sample.
    return w == Waveform::Noise ? static_cast<float>(sampleRate) : 0.5f * static_cast<float>(sampleRate);
  }

  void voice(const json& obj, const std::string& path, int sampleRate, VoiceDef& v) {
    if (!expectObject(obj, path)) return;
    onlyKeys(obj, path, {"wave", "freq", "freqEnd", "start", "duration", "attack", "decay", "sustain",
                         "release", "volume", "vibrato", "lowpass", "seed"});
    sound(obj, path, v);
    if (failed()) return;
    const float maxHz = maxFrequency(v.wave, sampleRate);
    auto f = obj.find("freq");
    if (f != obj.end()) {
      if (!pitch(*f, at(path, "freq"), v.freq, maxHz)) return;
    } else if (v.wave == Waveform::Noise) {
      v.freq = maxHz;  // white noise
    } else {
      return fail(at(path, "freq"), "missing, expected a note name like \"C4\" or a frequency in Hz");
    }
    v.freqEnd = v.freq;
    auto fe = obj.find("freqEnd");
    if (fe != obj.end() && !pitch(*fe, at(path, "freqEnd"), v.freqEnd, maxHz)) return;
    number(obj, path, "start", v.start, kNonNegative, true);
    number(obj, path, "duration", v.duration, kPositive, true);
  }

  // A track: one note template, a beat length and a list of [pitch, beat, beats, volume?] notes.
  void track(const json& obj, const std::string& path, int sampleRate, std::vector<VoiceDef>& out) {
    if (!expectObject(obj, path)) return;
    onlyKeys(obj, path, {"voice", "beat", "start", "repeat", "every", "notes"});
    if (failed()) return;

    VoiceDef tmpl;
    float glide = 0.0f;  // semitones from the start to the end of each note
    const std::string vp = at(path, "voice");
    auto vt = obj.find("voice");
    if (vt == obj.end()) return fail(vp, "missing, expected an object with the notes' sound");
    if (!expectObject(*vt, vp)) return;
    onlyKeys(*vt, vp, {"wave", "attack", "decay", "sustain", "release", "volume", "vibrato", "lowpass", "seed",
                       "glide"});
    sound(*vt, vp, tmpl);
    number(*vt, vp, "glide", glide, Range{-24.0, 24.0, false}, false);

    float beat = 0.0f, offset = 0.0f, every = 0.0f;
    number(obj, path, "beat", beat, kPositive, true);
    number(obj, path, "start", offset, kNonNegative, false);
    long long repeat = 1;
    integer(obj, path, "repeat", repeat, 1, 1000);
    if (failed()) return;
    if (repeat > 1) number(obj, path, "every", every, kPositive, true);

    const std::string np = at(path, "notes");
    auto notes = obj.find("notes");
    if (notes == obj.end()) return fail(np, "missing, expected a list of [pitch, beat, beats] notes");
    if (!notes->is_array() || notes->empty())
      return fail(np, "expected a non-empty list of [pitch, beat, beats] notes");
    if (failed()) return;

    const float maxHz = maxFrequency(tmpl.wave, sampleRate);
    const float glideRatio = std::exp2(glide / 12.0f);
    for (std::size_t i = 0; i < notes->size(); ++i) {
      const json& n = (*notes)[i];
      const std::string p = index(np, i);
      if (!n.is_array() || n.size() < 3 || n.size() > 4)
        return fail(p, "expected [pitch, beat, beats] or [pitch, beat, beats, volume]");
      VoiceDef v = tmpl;
      double at = 0, len = 0, vol = 1;
      if (!pitch(n[0], index(p, 0), v.freq, maxHz)) return;
      if (!checkNumber(n[1], index(p, 1), kNonNegative, at)) return;
      if (!checkNumber(n[2], index(p, 2), kPositive, len)) return;
      if (n.size() == 4 && !checkNumber(n[3], index(p, 3), kUnit, vol)) return;
      v.freqEnd = std::min(v.freq * glideRatio, maxHz);
      v.duration = static_cast<float>(len * beat);
      v.volume = tmpl.volume * static_cast<float>(vol);
      for (long long r = 0; r < repeat; ++r) {
        v.start = offset + static_cast<float>((at + static_cast<double>(r) * every) * beat);
        if (tmpl.wave == Waveform::Noise) v.seed = tmpl.seed + static_cast<std::uint32_t>(out.size());
        out.push_back(v);
        if (out.size() > kMaxVoices) return fail(np, "too many notes (at most " + std::to_string(kMaxVoices) + ")");
      }
    }
  }

  RecipeDef recipe(const json& root) {
    RecipeDef r;
    if (!expectObject(root, "")) return r;
    onlyKeys(root, "", {"sampleRate", "gain", "loop", "length", "voices", "tracks"});
    long long rate = r.sampleRate;
    integer(root, "", "sampleRate", rate, kMinSampleRate, kMaxSampleRate);
    r.sampleRate = static_cast<int>(rate);
    number(root, "", "gain", r.gain, Range{0.0, 8.0, true}, false);
    boolean(root, "", "loop", r.loop);
    number(root, "", "length", r.length, Range{0.0, kMaxClipSeconds, true}, false);
    if (failed()) return r;

    auto voices = root.find("voices");
    if (voices != root.end()) {
      if (!voices->is_array()) {
        fail("voices", std::string("expected a list of voices, got ") + typeName(*voices));
        return r;
      }
      for (std::size_t i = 0; i < voices->size() && !failed(); ++i) {
        VoiceDef v;
        voice((*voices)[i], index("voices", i), r.sampleRate, v);
        v.seed += static_cast<std::uint32_t>(i);
        r.voices.push_back(v);
      }
    }
    auto tracks = root.find("tracks");
    if (tracks != root.end() && !failed()) {
      if (!tracks->is_array()) {
        fail("tracks", std::string("expected a list of tracks, got ") + typeName(*tracks));
        return r;
      }
      for (std::size_t i = 0; i < tracks->size() && !failed(); ++i)
        track((*tracks)[i], index("tracks", i), r.sampleRate, r.voices);
    }
    if (failed()) return r;
    if (r.voices.empty()) fail("voices", "a recipe needs at least one voice or track note");
    if (r.voices.size() > kMaxVoices) fail("voices", "too many voices");
    // Rendering costs every voice's length in samples, and a looping clip wraps a long note
    // round and round itself: both are bounded, so a mistyped beat count cannot hang a load.
    double voiceSeconds = 0.0;
    for (const VoiceDef& v : r.voices) {
      if (v.start + v.duration > kMaxClipSeconds) {
        fail("voices", "a voice ends after " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " s");
        break;
      }
      voiceSeconds += v.duration;
    }
    if (!failed() && voiceSeconds > kMaxVoiceSeconds)
      fail("voices", "the voices last " + std::to_string(static_cast<long long>(voiceSeconds)) +
                         " s together, more than " + std::to_string(static_cast<int>(kMaxVoiceSeconds)) + " s");
    return r;
  }
};

// ---------------------------------------------------------------------------------------------
// Rendering.

constexpr int kTableSize = 2048;

struct WaveTables {
  std::array<float, kTableSize + 1> sine{};
  std::array<float, kTableSize + 1> triangle{};
  std::array<float, kTableSize + 1> squareSoft{};

  WaveTables() {
    float peak = 0.0f;
    for (int i = 0; i <= kTableSize; ++i) {
      const double p = static_cast<double>(i) / kTableSize;
      sine[i] = static_cast<float>(std::sin(kTwoPi * p));
      const double q = std::fmod(p + 0.25, 1.0);
      triangle[i] = static_cast<float>(1.0 - 4.0 * std::abs(q - 0.5));
      // A square from its first five odd harmonics, Lanczos-smoothed: round edges, no ringing.
      double s = 0.0;
      for (int n = 1; n <= 9; n += 2) {
        const double x = std::numbers::pi * n / 11.0;
        s += std::sin(kTwoPi * n * p) / n * (std::sin(x) / x);
      }
      squareSoft[i] = static_cast<float>(s);
      peak = std::max(peak, std::abs(squareSoft[i]));
    }
    for (float& v : squareSoft) v /= peak;
  }
};

const WaveTables& tables() {
  static const WaveTables t;
  return t;
}

inline float lookup(const std::array<float, kTableSize + 1>& table, double phase) {
  const double x = phase * kTableSize;
  const int i = static_cast<int>(x);
  const float f = static_cast<float>(x - i);
  return table[i] + f * (table[i + 1] - table[i]);
}

struct Envelope {
  float attack, decay, sustain, release, duration;

  Envelope(const VoiceDef& v) : attack(v.attack), decay(v.decay), sustain(v.sustain), release(v.release),
                                duration(v.duration) {
    // A note never starts or stops in less than a couple of milliseconds: that would click.
    attack = std::max(attack, kMinEdgeSeconds);
    release = std::max(release, kMinEdgeSeconds);
    // Short notes keep the shape of their envelope: attack and release shrink to fit.
    if (attack + release > duration) {
      const float k = duration / (attack + release);
      attack *= k;
      release *= k;
    }
  }

  float held(float t) const {
    if (t < attack) return t / attack;
    if (t < attack + decay) {
      const float u = 1.0f - (t - attack) / decay;
      return sustain + (1.0f - sustain) * u * u;
    }
    return sustain;
  }

  float at(float t) const {
    const float releaseStart = duration - release;
    if (t < releaseStart) return held(t);
    const float u = release > 0.0f ? 1.0f - (t - releaseStart) / release : 0.0f;
    return held(releaseStart) * u * u;
  }
};

inline std::uint32_t xorshift(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

inline float noiseValue(std::uint32_t& s) {
  return static_cast<float>(xorshift(s)) * (2.0f / 4294967296.0f) - 1.0f;
}

// One voice as it sounds, a sample at a time: what each sample needs from those before it (the
// phases, the glide, the filter, the noise) is kept here, so a voice can be stopped after any
// sample and carried on later with the same result.
class VoiceRun {
 public:
  VoiceRun(const VoiceDef& v, int sampleRate, long long count)
      : env_(v),
        dt_(1.0 / sampleRate),
        glide_(std::pow(static_cast<double>(v.freqEnd) / v.freq, 1.0 / static_cast<double>(count))),
        // Vibrato depth in semitones, as a linear frequency factor (accurate for the small depths used).
        vibDepth_(v.vibrato.depth * (std::numbers::ln2 / 12.0)),
        vibStep_(v.vibrato.rate * dt_),
        lowpassAlpha_(v.lowpass > 0.0f ? static_cast<float>(1.0 - std::exp(-kTwoPi * v.lowpass * dt_)) : 1.0f),
        volume_(v.volume),
        noise_(v.wave == Waveform::Noise),
        table_(v.wave == Waveform::Triangle     ? &tables().triangle
               : v.wave == Waveform::SquareSoft ? &tables().squareSoft
                                                : &tables().sine),
        freq_(v.freq) {
    rng_ = v.seed * 2654435761u + 0x9E3779B9u;
    if (rng_ == 0) rng_ = 1;
    noisePrev_ = noiseValue(rng_);
    noiseNext_ = noiseValue(rng_);
  }

  // The voice's next sample, enveloped and at its volume.
  float next() {
    double f = freq_;
    if (vibDepth_ > 0.0) {
      f *= 1.0 + vibDepth_ * lookup(tables().sine, vibPhase_);
      vibPhase_ += vibStep_;
      if (vibPhase_ >= 1.0) vibPhase_ -= 1.0;
    }
    float value;
    if (noise_) {
      // Random values drawn f times a second and joined by straight lines: lower f, darker noise.
      phase_ += f * dt_;
      while (phase_ >= 1.0) {
        phase_ -= 1.0;
        noisePrev_ = noiseNext_;
        noiseNext_ = noiseValue(rng_);
      }
      value = noisePrev_ + static_cast<float>(phase_) * (noiseNext_ - noisePrev_);
    } else {
      value = lookup(*table_, phase_);
      phase_ += f * dt_;
      if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    }
    filtered_ += lowpassAlpha_ * (value - filtered_);
    const float out = filtered_ * env_.at(static_cast<float>(static_cast<double>(k_) * dt_)) * volume_;
    freq_ *= glide_;
    ++k_;
    return out;
  }

 private:
  Envelope env_;
  double dt_, glide_, vibDepth_, vibStep_;
  float lowpassAlpha_, volume_;
  bool noise_;
  const std::array<float, kTableSize + 1>* table_;
  double phase_ = 0.0, vibPhase_ = 0.0, freq_;
  float filtered_ = 0.0f, noisePrev_ = 0.0f, noiseNext_ = 0.0f;
  std::uint32_t rng_ = 1;
  long long k_ = 0;  // samples made so far
};

// Where a voice's samples fall in a clip of `total` samples.
struct VoiceSpan {
  long long first = 0;  // clip sample of its start, before any wrap
  long long count = 0;  // its length in samples
};

VoiceSpan spanOf(const VoiceDef& v, int sampleRate) {
  return {std::llround(static_cast<double>(v.start) * sampleRate),
          std::llround(static_cast<double>(v.duration) * sampleRate)};
}

void renderVoice(const VoiceDef& v, int sampleRate, bool loop, std::vector<float>& mix) {
  const long long total = static_cast<long long>(mix.size());
  const VoiceSpan span = spanOf(v, sampleRate);
  if (span.count <= 0 || total <= 0) return;
  long long index = span.first % total;
  if (!loop && span.first >= total) return;
  VoiceRun run(v, sampleRate, span.count);
  for (long long k = 0; k < span.count; ++k) {
    mix[static_cast<std::size_t>(index)] += run.next();
    if (++index >= total) {
      if (!loop) return;
      index = 0;  // a looping clip carries the tail of a note over to its start
    }
  }
}

// Transparent below the knee, then bends smoothly towards the ceiling without reaching it.
inline float softLimit(float x) {
  const float a = std::abs(x);
  if (a <= kLimiterKnee) return x;
  const float room = kSynthCeiling - kLimiterKnee;
  const float y = kLimiterKnee + room * std::tanh((a - kLimiterKnee) / room);
  return x < 0.0f ? -y : y;
}

inline std::int16_t toSample(float x) { return static_cast<std::int16_t>(std::lrint(x * 32767.0f)); }

}  // namespace

float noteFrequency(std::string_view name) {
  if (name.size() < 2) return 0.0f;
  static constexpr int kLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return 0.0f;
  int semitone = kLetter[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') { ++semitone; ++i; }
  else if (name[i] == 'b') { --semitone; ++i; }
  bool negative = false;
  if (i < name.size() && name[i] == '-') { negative = true; ++i; }
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0.0f;
  const int octave = (name[i] - '0') * (negative ? -1 : 1);
  const int midi = 12 * (octave + 1) + semitone;
  return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

RecipeResult parseRecipe(const nlohmann::json& recipe) {
  RecipeResult result;
  try {
    Parser p;
    result.recipe = p.recipe(recipe);
    result.error = p.error;
  } catch (const std::exception& e) {
    result.error = std::string("recipe: ") + e.what();
  }
  return result;
}

std::size_t clipFrames(const RecipeDef& recipe) {
  float end = recipe.length;
  if (end <= 0.0f)
    for (const VoiceDef& v : recipe.voices) end = std::max(end, v.start + v.duration);
  return static_cast<std::size_t>(std::llround(static_cast<double>(end) * recipe.sampleRate));
}

PcmBuffer render(const RecipeDef& recipe) {
  PcmBuffer pcm;
  pcm.sampleRate = recipe.sampleRate;
  const std::size_t total = clipFrames(recipe);
  if (total == 0) return pcm;

  std::vector<float> mix(total, 0.0f);
  for (const VoiceDef& v : recipe.voices) renderVoice(v, recipe.sampleRate, recipe.loop, mix);

  for (float& s : mix) s = softLimit(s * recipe.gain);
  if (!recipe.loop) {
    const std::size_t fade = std::min<std::size_t>(
        static_cast<std::size_t>(std::lround(kSynthEdgeFadeSeconds * recipe.sampleRate)), total / 2);
    for (std::size_t i = 0; i < fade; ++i) {
      const float k = static_cast<float>(i) / static_cast<float>(fade);
      mix[i] *= k;
      mix[total - 1 - i] *= k;
    }
  }
  pcm.samples.resize(total);
  for (std::size_t i = 0; i < total; ++i) pcm.samples[i] = toSample(mix[i]);
  return pcm;
}

// ---------------------------------------------------------------------------------------------
// Streaming: a looping recipe made a piece at a time.
//
// Every voice is cut at the clip's end into pieces, one a pass of the clip: the note from its
// start, then each wrap of its tail to the clip's start. The plan holds every piece with the
// voice's run as it is where the piece begins, in the order the pieces begin; a cursor carries
// the pieces under way. Each sample adds the voices in recipe order and a voice's pieces in
// order, as render() does, so the sums, and the samples, are the same bit for bit.

namespace {

class SynthStream;

class SynthCursor final : public PcmCursor {
 public:
  explicit SynthCursor(std::shared_ptr<const SynthStream> stream);
  void restart() override;
  void read(std::int16_t* out, std::size_t count) override;

 private:
  struct Running {
    std::size_t piece;  // in the plan
    VoiceRun run;
  };
  std::shared_ptr<const SynthStream> stream_;
  std::size_t pos_ = 0;        // clip sample made next
  std::size_t nextPiece_ = 0;  // the first piece not begun
  std::vector<Running> running_;  // in voice order, then wrap order; room made for the most at once
  std::vector<float> mix_;
};

class SynthStream final : public PcmStream, public std::enable_shared_from_this<SynthStream> {
 public:
  // Samples a cursor makes at a time.
  static constexpr std::size_t kChunk = 512;

  struct Piece {
    std::size_t voice = 0, lap = 0;  // the order its samples are added in
    std::size_t from = 0, to = 0;    // clip samples [from, to)
    VoiceRun run;                    // as it is at `from`
    bool before(const Piece& o) const { return voice != o.voice ? voice < o.voice : lap < o.lap; }
  };

  explicit SynthStream(const RecipeDef& recipe) : total_(clipFrames(recipe)), gain_(recipe.gain) {
    const long long total = static_cast<long long>(total_);
    std::size_t count = 0;  // pieces, so the plan is made at its size
    for (const VoiceDef& v : recipe.voices) {
      const VoiceSpan span = spanOf(v, recipe.sampleRate);
      if (span.count <= 0 || total <= 0) continue;
      const long long past = span.count - (total - span.first % total);  // samples wrapped round
      count += 1 + static_cast<std::size_t>(past > 0 ? (past + total - 1) / total : 0);
    }
    pieces_.reserve(count);
    for (std::size_t vi = 0; vi < recipe.voices.size(); ++vi) {
      const VoiceDef& v = recipe.voices[vi];
      const VoiceSpan span = spanOf(v, recipe.sampleRate);
      if (span.count <= 0 || total <= 0) continue;
      VoiceRun run(v, recipe.sampleRate, span.count);
      long long at = span.first % total, done = 0;
      for (std::size_t lap = 0; done < span.count; ++lap) {
        const long long n = std::min(span.count - done, total - at);
        pieces_.push_back({vi, lap, static_cast<std::size_t>(at), static_cast<std::size_t>(at + n), run});
        done += n;
        if (done < span.count)
          for (long long k = 0; k < n; ++k) (void)run.next();  // on to where its tail wraps
        at = 0;
      }
    }
    std::stable_sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) {
      return a.from != b.from ? a.from < b.from : a.before(b);
    });
    // The most pieces a read of up to kChunk samples can have under way at once.
    std::vector<std::pair<std::size_t, int>> edges;
    edges.reserve(2 * pieces_.size());
    for (const Piece& p : pieces_) {
      edges.emplace_back(p.from > kChunk ? p.from - kChunk : 0, 1);
      edges.emplace_back(p.to, -1);
    }
    std::sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    int now = 0;
    for (const auto& [at, step] : edges) mostAtOnce_ = std::max(mostAtOnce_, static_cast<std::size_t>(now += step));
  }

  std::size_t frames() const override { return total_; }
  std::unique_ptr<PcmCursor> cursor() const override { return std::make_unique<SynthCursor>(shared_from_this()); }

  const std::vector<Piece>& pieces() const { return pieces_; }
  std::size_t mostAtOnce() const { return mostAtOnce_; }
  float gain() const { return gain_; }

 private:
  std::size_t total_;
  float gain_;
  std::vector<Piece> pieces_;
  std::size_t mostAtOnce_ = 0;
};

SynthCursor::SynthCursor(std::shared_ptr<const SynthStream> stream) : stream_(std::move(stream)) {
  running_.reserve(stream_->mostAtOnce());
  mix_.resize(SynthStream::kChunk);
}

void SynthCursor::restart() {
  pos_ = 0;
  nextPiece_ = 0;
  running_.clear();  // keeps its room
}

void SynthCursor::read(std::int16_t* out, std::size_t count) {
  const std::vector<SynthStream::Piece>& pieces = stream_->pieces();
  const std::size_t total = stream_->frames();
  while (count > 0) {
    if (pos_ >= total) restart();
    const std::size_t n = std::min({count, SynthStream::kChunk, total - pos_});
    const std::size_t end = pos_ + n;
    // Pieces that begin in this chunk join in their order of addition.
    for (; nextPiece_ < pieces.size() && pieces[nextPiece_].from < end; ++nextPiece_) {
      const SynthStream::Piece& p = pieces[nextPiece_];
      auto at = std::find_if(running_.begin(), running_.end(),
                             [&](const Running& r) { return p.before(pieces[r.piece]); });
      running_.insert(at, Running{nextPiece_, p.run});  // within the room reserved
    }
    std::fill(mix_.begin(), mix_.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    for (Running& r : running_) {
      const SynthStream::Piece& p = pieces[r.piece];
      const std::size_t to = std::min(end, p.to);
      for (std::size_t i = std::max(pos_, p.from); i < to; ++i) mix_[i - pos_] += r.run.next();
    }
    std::erase_if(running_, [&](const Running& r) { return pieces[r.piece].to <= end; });
    for (std::size_t i = 0; i < n; ++i) out[i] = toSample(softLimit(mix_[i] * stream_->gain()));
    out += n;
    count -= n;
    pos_ = end;
  }
}

}  // namespace

std::shared_ptr<const PcmStream> stream(const RecipeDef& recipe) {
  if (!recipe.loop || clipFrames(recipe) == 0) return nullptr;
  return std::make_shared<SynthStream>(recipe);
}

PcmBuffer clipOf(const RecipeDef& recipe) {
  if (!recipe.loop || static_cast<double>(clipFrames(recipe)) < kStreamedLoopSeconds * recipe.sampleRate)
    return render(recipe);
  PcmBuffer pcm;
  pcm.sampleRate = recipe.sampleRate;
  pcm.stream = stream(recipe);
  return pcm;
}

SynthResult synthesize(const nlohmann::json& recipe) {
  SynthResult result;
  RecipeResult parsed = parseRecipe(recipe);
  if (!parsed.ok()) {
    result.error = std::move(parsed.error);
    return result;
  }
  try {
    result.pcm = render(parsed.recipe);
  } catch (const std::exception& e) {
    result.error = std::string("recipe: ") + e.what();
  }
  return result;
}

SynthResult synthesizeText(std::string_view jsonText) {
  SynthResult result;
  json recipe;
  try {
    recipe = json::parse(jsonText);
  } catch (const std::exception& e) {
    result.error = std::string("not valid JSON: ") + e.what();
    return result;
  }
  return synthesize(recipe);
}

}  // namespace ll
