// The synthesiser: recipe validation, pitch and envelope, limiter, edge fades and loop wrapping.
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/audio/clip_stats.h"

namespace ll {
namespace {

using nlohmann::json;
using test::kFullScale;

// The fields a tone voice must have; a test adds envelope or volume fields to the returned object.
// nlohmann/json turns a braced list into an object when its elements are all pairs that begin with
// a string. A list holding one voice object, as in {"voices", {v}}, becomes an array of one
// instead.
json sineVoice(double freq, double start, double duration) {
  return {{"wave", "sine"}, {"freq", freq}, {"start", start}, {"duration", duration}};
}

// EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
// returns a value. After a failed recipe the caller carries on with whatever r.pcm holds, so tests
// check the sample count before they index into the clip.
PcmBuffer make(const json& recipe) {
  SynthResult r = synthesize(recipe);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.pcm;
}

struct BadRecipe {
  const char* name;
  const char* recipe;
  const char* field;  // the error must begin with this path
  const char* hint;   // and say what was expected
};

class BadRecipeTest : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(BadRecipeTest, ErrorNamesTheFieldAndWhatWasExpected) {
  const BadRecipe& c = GetParam();
  SynthResult r = synthesizeText(c.recipe);
  ASSERT_FALSE(r.ok());
  // rfind with position 0 matches at the start of the text and nowhere else. The added ": " ends
  // the path, so an error on voices[0].freqEnd would not pass for voices[0].freq.
  EXPECT_EQ(r.error.rfind(std::string(c.field) + ": ", 0), 0u) << r.error;
  EXPECT_NE(r.error.find(c.hint), std::string::npos) << r.error;
  // A refused recipe must leave no samples behind, not a partly made clip.
  EXPECT_TRUE(r.pcm.samples.empty());
}

// Joins neighbouring string literals into a recipe whose one voice has the given fields, so its
// errors are reported under voices[0].
#define VOICE(fields) "{\"voices\": [{" fields "}]}"
// Each row breaks one rule, so the error can be pinned to one path. ToneAboveNyquist asks for
// 15000 Hz at a rate of 22050, whose limit is 22050 / 2 = 11025. VoicesAddUpPastTheBound stays
// under the 120 s end limit: its last note starts at 999 * 0.05 = 49.95 s and ends at 109.95 s.
// The 1000 notes of 60 s still add up to 60000 s, far over 1200. The row names become test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Recipes, BadRecipeTest,
    ::testing::Values(
        BadRecipe{"MissingDuration", VOICE("\"wave\":\"sine\",\"freq\":440,\"start\":0"), "voices[0].duration",
                  "missing"},
        BadRecipe{"DurationIsText", VOICE("\"wave\":\"sine\",\"freq\":440,\"start\":0,\"duration\":\"long\""),
                  "voices[0].duration", "expected a number > 0, got string"},
        BadRecipe{"NegativeDuration", VOICE("\"wave\":\"sine\",\"freq\":440,\"start\":0,\"duration\":-1"),
                  "voices[0].duration", "got -1"},
        BadRecipe{"UnknownWaveform", VOICE("\"wave\":\"saw\",\"freq\":440,\"start\":0,\"duration\":1"),
                  "voices[0].wave", "\"square-soft\""},
        BadRecipe{"MissingWaveform", VOICE("\"freq\":440,\"start\":0,\"duration\":1"), "voices[0].wave", "missing"},
        BadRecipe{"MisspeltField",
                  VOICE("\"wave\":\"sine\",\"freq\":440,\"start\":0,\"duration\":1,\"atack\":0.1"),
                  "voices[0].atack", "unknown field"},
        BadRecipe{"ToneWithoutFrequency", VOICE("\"wave\":\"sine\",\"start\":0,\"duration\":1"), "voices[0].freq",
                  "missing"},
        BadRecipe{"NotANoteName", VOICE("\"wave\":\"sine\",\"freq\":\"H4\",\"start\":0,\"duration\":1"),
                  "voices[0].freq", "note name"},
        BadRecipe{"ToneAboveNyquist",
                  "{\"sampleRate\":22050,\"voices\":[{\"wave\":\"sine\",\"freq\":15000,\"start\":0,\"duration\":1}]}",
                  "voices[0].freq", "11025"},
        BadRecipe{"SustainAboveOne",
                  VOICE("\"wave\":\"sine\",\"freq\":440,\"start\":0,\"duration\":1,\"sustain\":1.5"),
                  "voices[0].sustain", "from 0 to 1"},
        BadRecipe{"VibratoWithoutDepth",
                  VOICE("\"wave\":\"sine\",\"freq\":440,\"start\":0,\"duration\":1,\"vibrato\":{\"rate\":5}"),
                  "voices[0].vibrato.depth", "missing"},
        BadRecipe{"GainIsText", "{\"gain\":\"loud\",\"voices\":[]}", "gain", "got string"},
        BadRecipe{"SampleRateTooLow", "{\"sampleRate\":1000,\"voices\":[]}", "sampleRate", "8000"},
        BadRecipe{"LoopIsNumber", "{\"loop\":1,\"voices\":[]}", "loop", "true or false"},
        BadRecipe{"VoicesNotAList", "{\"voices\":{}}", "voices", "list"},
        BadRecipe{"NothingToPlay", "{\"gain\":0.5}", "voices", "at least one"},
        BadRecipe{"RecipeNotAnObject", "[1, 2]", "recipe", "object"},
        BadRecipe{"TrackWithoutBeat",
                  "{\"tracks\":[{\"voice\":{\"wave\":\"sine\"},\"notes\":[[\"C4\",0,1]]}]}", "tracks[0].beat",
                  "missing"},
        BadRecipe{"TrackNoteTooShort",
                  "{\"tracks\":[{\"voice\":{\"wave\":\"sine\"},\"beat\":0.1,\"notes\":[[\"C4\",0]]}]}",
                  "tracks[0].notes[0]", "[pitch, beat, beats]"},
        BadRecipe{"TrackNoteNegativeLength",
                  "{\"tracks\":[{\"voice\":{\"wave\":\"sine\"},\"beat\":0.1,\"notes\":[[\"C4\",0,-2]]}]}",
                  "tracks[0].notes[0][2]", "> 0"},
        BadRecipe{"TrackRepeatWithoutPeriod",
                  "{\"tracks\":[{\"voice\":{\"wave\":\"sine\"},\"beat\":0.1,\"repeat\":2,\"notes\":[[\"C4\",0,1]]}]}",
                  "tracks[0].every", "missing"},
        // Found by fuzzing: a looping clip with a note of 44444444442 beats wrapped it round itself
        // for hours. Voices end within the longest clip, looping or not, and add up to a bound.
        BadRecipe{"LoopingNoteFarPastTheClip",
                  "{\"loop\":true,\"length\":19.2,\"tracks\":[{\"voice\":{\"wave\":\"sine\"},\"beat\":0.3,"
                  "\"notes\":[[\"E5\",0,44444444442]]}]}",
                  "voices", "ends after 120 s"},
        BadRecipe{"VoicesAddUpPastTheBound",
                  "{\"loop\":true,\"tracks\":[{\"voice\":{\"wave\":\"sine\"},\"beat\":1,\"repeat\":1000,"
                  "\"every\":0.05,\"notes\":[[\"C4\",0,60]]}]}",
                  "voices", "more than 1200 s"},
        BadRecipe{"TrackVoiceWithStart",
                  "{\"tracks\":[{\"voice\":{\"wave\":\"sine\",\"start\":1},\"beat\":0.1,\"notes\":[[\"C4\",0,1]]}]}",
                  "tracks[0].voice.start", "unknown field"}),
    [](const ::testing::TestParamInfo<BadRecipe>& info) { return std::string(info.param.name); });
#undef VOICE

TEST(Synth, BrokenJsonIsAnErrorNotAThrow) {
  SynthResult r = synthesizeText("{\"voices\": [");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("JSON"), std::string::npos) << r.error;
}

// Names that cannot be read give 0 Hz, well clear of the lowest valid note here at 8.176 Hz. The
// refused ones cover a wrong letter, a missing octave, an octave too high, a lower-case letter and
// trailing text. A#4 and Bb4 are the same key, so they must agree.
TEST(Synth, NoteNamesGiveEqualTemperedFrequencies) {
  struct Case {
    const char* name;
    float hz;
  };
  for (const Case& c : {Case{"A4", 440.0f}, Case{"C4", 261.626f}, Case{"A#4", 466.164f}, Case{"Bb4", 466.164f},
                        Case{"C-1", 8.176f}, Case{"G9", 12543.85f}, Case{"H4", 0.0f}, Case{"C", 0.0f},
                        Case{"C#", 0.0f}, Case{"C10", 0.0f}, Case{"c4", 0.0f}, Case{"C4x", 0.0f}})
    EXPECT_NEAR(noteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(Synth, SineSoundsAtItsFrequencyAndGlidesToItsEnd) {
  const PcmBuffer steady = make({{"voices", {sineVoice(440, 0, 0.5)}}});
  EXPECT_NEAR(test::pitchHz(steady, 0.05, 0.45), 440.0f, 5.0f);

  // The pitch follows 200 * 4^t, which gives 400 Hz at 0.5 s. A glide linear in Hz would be at 500
  // there, outside the tolerance, so the middle window tells the two apart.
  json glide = sineVoice(200, 0, 1.0);
  glide["freqEnd"] = 800;
  const PcmBuffer g = make({{"voices", {glide}}});
  EXPECT_NEAR(test::pitchHz(g, 0.0, 0.1), 215.0f, 20.0f);   // exponential glide: 200 rising to ~230
  EXPECT_NEAR(test::pitchHz(g, 0.9, 1.0), 760.0f, 40.0f);   // ~700 rising to 800
  EXPECT_NEAR(test::pitchHz(g, 0.45, 0.55), 400.0f, 25.0f); // halfway in time is halfway in octaves
}

TEST(Synth, NotesStartAtTheirTimeAndFollowTheirEnvelope) {
  // The envelope lies inside the duration: attack from 0.2 to 0.3 s, decay to 0.4, hold to 1.0,
  // release to 1.2. A release added after the duration would make the clip 1.4 s long and fail the
  // size check. The held level is volume times sustain, 0.5 * 0.25 = 0.125.
  json v = sineVoice(300, 0.2, 1.0);
  v["attack"] = 0.1;
  v["decay"] = 0.1;
  v["sustain"] = 0.25;
  v["release"] = 0.2;
  v["volume"] = 0.5;
  const PcmBuffer pcm = make({{"voices", {v}}});
  ASSERT_EQ(pcm.samples.size(), test::at(pcm, 1.2));
  auto window = [&](double from, double to) { return test::peak(pcm, test::at(pcm, from), test::at(pcm, to)); };
  EXPECT_EQ(window(0.0, 0.2), 0.0f);                    // nothing before the start
  EXPECT_LT(window(0.2, 0.21), 0.06f);                  // still rising
  EXPECT_NEAR(window(0.29, 0.31), 0.5f, 0.02f);         // full volume at the end of the attack
  EXPECT_NEAR(window(0.5, 0.9), 0.125f, 0.01f);         // held at the sustain level
  // A straight-line release would still be at about 0.03 at 1.15 s, so this bound needs a curve
  // that falls faster.
  EXPECT_LT(window(1.15, 1.2), 0.02f);                  // released towards silence
}

TEST(Synth, LimiterKeepsLoudMixesBelowFullScaleAndQuietOnesUntouched) {
  json loud = json::array();
  for (int i = 0; i < 12; ++i) loud.push_back(sineVoice(110.0 * (i + 1), 0, 0.5));
  const PcmBuffer clipped = make({{"gain", 8}, {"voices", loud}});
  // One 16-bit step of slack allows for rounding. The lower bound on the next line catches a
  // limiter that turns the mix down much further than it has to.
  EXPECT_LE(test::peak(clipped), kSynthCeiling + 1.0f / kFullScale);
  EXPECT_GT(test::peak(clipped), 0.9f);

  json quiet = sineVoice(440, 0, 0.5);
  quiet["volume"] = 0.5;
  EXPECT_NEAR(test::peak(make({{"gain", 1}, {"voices", {quiet}}})), 0.5f, 0.005f);
}

TEST(Synth, ClipsThatDoNotLoopStartAndEndAtSilence) {
  json held = sineVoice(440, 0, 2.0);
  held["attack"] = 0;
  // At 0.5 s the 440 Hz sine has made 220 whole cycles, so the cut lands on a zero crossing and
  // would look quiet by itself. The last millisecond still spans 0.44 of a cycle, enough to hold a
  // crest, so the peak check below fails unless the end is faded.
  const PcmBuffer cut = make({{"length", 0.5}, {"voices", {held}}});  // length cuts the note short
  ASSERT_EQ(cut.samples.size(), test::at(cut, 0.5));
  EXPECT_EQ(cut.samples.front(), 0);
  EXPECT_EQ(cut.samples.back(), 0);
  // The cut is faded, not a step: the last millisecond is already quiet.
  EXPECT_LT(test::peak(cut, cut.samples.size() - test::at(cut, 0.001)), 0.3f);
}

TEST(Synth, LoopingClipCarriesNoteTailsOverToItsStart) {
  // The note runs from 0.8 to 1.3 s in a loop of 1 s, so its last 0.3 s must be added at the start
  // of the clip.
  json recipe = {{"loop", true}, {"length", 1.0}, {"voices", {sineVoice(250, 0.8, 0.5)}}};
  const PcmBuffer loop = make(recipe);
  ASSERT_EQ(loop.samples.size(), test::at(loop, 1.0));
  EXPECT_GT(test::peak(loop, 0, test::at(loop, 0.25)), 0.5f);  // the tail sounds at the start

  RecipeResult parsed = parseRecipe(recipe);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const PcmBuffer three = test::threePeriods(parsed.recipe);
  const std::size_t n = loop.samples.size();
  // The first of three periods has no earlier note ringing into it. The second does, as a loop has
  // once it has gone round, so samples n to 2n - 1 are the ones to compare with. The tolerance of
  // 1 is a single 16-bit step.
  for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(loop.samples[i], three.samples[n + i], 1) << "sample " << i;
  // The seam is one ordinary step of a 250 Hz sine, not a jump.
  const int seam = std::abs(loop.samples.front() - loop.samples.back());
  // A sine changes fastest at its zero crossing, by 2 * pi * freq / rate of its amplitude per
  // sample. At 44100 Hz that is about 0.036 of full scale for 250 Hz. The 2 allows for rounding.
  EXPECT_LE(seam, static_cast<int>(kFullScale * 2 * 3.1416 * 250 / loop.sampleRate) + 2);
}

TEST(Synth, TracksExpandIntoTimedNotes) {
  const json recipe = json::parse(R"({
    "tracks": [ { "voice": { "wave": "triangle", "volume": 0.5, "glide": 12 },
                  "beat": 0.1, "start": 0.05, "repeat": 3, "every": 4,
                  "notes": [ ["A4", 0, 2], [220, 1, 1, 0.5] ] } ] })");
  RecipeResult r = parseRecipe(recipe);
  ASSERT_TRUE(r.ok()) << r.error;
  // Two notes repeated three times. The count is asserted because the checks below index into the
  // list.
  ASSERT_EQ(r.recipe.voices.size(), 6u);
  const VoiceDef& first = r.recipe.voices[0];
  EXPECT_EQ(first.wave, Waveform::Triangle);
  EXPECT_FLOAT_EQ(first.freq, 440.0f);
  // Glide is in semitones above the note's own pitch, so 12 ends an octave up, at twice 440 Hz.
  EXPECT_FLOAT_EQ(first.freqEnd, 880.0f);
  EXPECT_FLOAT_EQ(first.duration, 0.2f);
  EXPECT_FLOAT_EQ(first.volume, 0.5f);
  std::vector<float> starts;
  for (const VoiceDef& v : r.recipe.voices) starts.push_back(v.start);
  // The list holds all repeats of the first note, then all of the second. A start is the track's
  // start plus beat * (note beat + repeat * every): the first note's second copy is at 0.05 + 0.1
  // * (0 + 4) = 0.45, and the second note begins at 0.05 + 0.1 * 1 = 0.15.
  const std::vector<float> expected{0.05f, 0.45f, 0.85f, 0.15f, 0.55f, 0.95f};
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], expected[i], 1e-6f) << i;
  // Index 3 is the first copy of the second note, whose own 0.5 multiplies the voice's 0.5.
  EXPECT_FLOAT_EQ(r.recipe.voices[3].volume, 0.25f);  // note volume scales the voice's volume
}

TEST(Synth, SameRecipeGivesTheSameSamplesAndTheChosenRate) {
  // The noise voice gives neither a frequency nor a seed: noise may leave out the first, and
  // without the second it must still repeat exactly. Both voices end at 0.3 s, which makes 0.3 *
  // 22050 = 6615 samples.
  const json recipe = json::parse(R"({ "sampleRate": 22050, "voices": [
      { "wave": "noise", "lowpass": 3000, "start": 0, "duration": 0.3 },
      { "wave": "square-soft", "freq": 330, "start": 0.1, "duration": 0.2, "vibrato": { "rate": 6, "depth": 0.5 } } ] })");
  const PcmBuffer a = make(recipe);
  const PcmBuffer b = make(recipe);
  EXPECT_EQ(a.sampleRate, 22050);
  EXPECT_EQ(a.samples.size(), 6615u);
  EXPECT_EQ(a.samples, b.samples);
  // Two silent clips would also be equal, so the level is checked as well.
  EXPECT_GT(test::rms(a), 0.01f);
}

}  // namespace
}  // namespace ll
