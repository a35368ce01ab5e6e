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

void renderVoice(const VoiceDef& v, int sampleRate, bool loop, std::vector<float>& mix) {
  const long long total = static_cast<long long>(mix.size());
  const long long first = std::llround(static_cast<double>(v.start) * sampleRate);
  const long long count = std::llround(static_cast<double>(v.duration) * sampleRate);
  if (count <= 0 || total <= 0) return;

  const Envelope env(v);
  const double dt = 1.0 / sampleRate;
  const double glide = std::pow(static_cast<double>(v.freqEnd) / v.freq, 1.0 / static_cast<double>(count));
  // Vibrato depth in semitones, as a linear frequency factor (accurate for the small depths used).
  const double vibDepth = v.vibrato.depth * (std::numbers::ln2 / 12.0);
  const double vibStep = v.vibrato.rate * dt;
  const float lowpassAlpha =
      v.lowpass > 0.0f ? static_cast<float>(1.0 - std::exp(-kTwoPi * v.lowpass * dt)) : 1.0f;

  const WaveTables& t = tables();
  const std::array<float, kTableSize + 1>* table =
      v.wave == Waveform::Triangle ? &t.triangle : v.wave == Waveform::SquareSoft ? &t.squareSoft : &t.sine;

  std::uint32_t rng = v.seed * 2654435761u + 0x9E3779B9u;
  if (rng == 0) rng = 1;
  float noisePrev = noiseValue(rng), noiseNext = noiseValue(rng);
  double phase = 0.0, vibPhase = 0.0, freq = v.freq;
  float filtered = 0.0f;

  long long index = first % total;
  if (!loop && first >= total) return;
  for (long long k = 0; k < count; ++k) {
    double f = freq;
    if (vibDepth > 0.0) {
      f *= 1.0 + vibDepth * lookup(t.sine, vibPhase);
      vibPhase += vibStep;
      if (vibPhase >= 1.0) vibPhase -= 1.0;
    }
    float value;
    if (v.wave == Waveform::Noise) {
      // Random values drawn f times a second and joined by straight lines: lower f, darker noise.
      phase += f * dt;
      while (phase >= 1.0) {
        phase -= 1.0;
        noisePrev = noiseNext;
        noiseNext = noiseValue(rng);
      }
      value = noisePrev + static_cast<float>(phase) * (noiseNext - noisePrev);
    } else {
      value = lookup(*table, phase);
      phase += f * dt;
      if (phase >= 1.0) phase -= std::floor(phase);
    }
    filtered += lowpassAlpha * (value - filtered);
    mix[static_cast<std::size_t>(index)] += filtered * env.at(static_cast<float>(k * dt)) * v.volume;
    freq *= glide;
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

PcmBuffer render(const RecipeDef& recipe) {
  PcmBuffer pcm;
  pcm.sampleRate = recipe.sampleRate;
  float end = recipe.length;
  if (end <= 0.0f)
    for (const VoiceDef& v : recipe.voices) end = std::max(end, v.start + v.duration);
  const std::size_t total = static_cast<std::size_t>(std::llround(static_cast<double>(end) * recipe.sampleRate));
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
  for (std::size_t i = 0; i < total; ++i)
    pcm.samples[i] = static_cast<std::int16_t>(std::lrint(mix[i] * 32767.0f));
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
