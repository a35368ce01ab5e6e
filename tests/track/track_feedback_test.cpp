// The track scene's feedback scripts: the piece button's hint through its three phases, the
// piece's turn and lined-up sounds, and the train's sound following its animator.
#include "game/track/piece_button_hint.h"
#include "game/track/track_piece_feedback.h"
#include "game/track/train_run_sound.h"
#include "platform/render/particle_emitter.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::PieceButtonHint;

// Runs three feedback scripts on objects built in code and checks what a player would see or hear.
// Every test sets a state from outside (a button enabled, a piece turned, an animator stopped),
// runs frames so the script notices the change, then reads alpha, scale or play counts. The
// scripts are not told about a change; they find it by watching the component or the angle, so a
// check needs at least one frame after it.
constexpr const char* kTone = R"({"gain": 0.5, "voices": [{"wave": "sine", "freq": 440, "start": 0, "duration": 0.3,
    "attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1, "volume": 0.8}]})";

// Play counts below are exact totals, so the constructor, which runs before every test, resets the
// shared audio device after registering the clip names.
class Feedback : public EngineFixture {
 protected:
  Feedback() {
    for (const char* n : {"turn_t", "clunk_t", "chug_t", "whistle_t", "halt_t"}) soundBank().addRecipe(n, kTone);
    defaultAudioDevice().reset();
  }
  // Counts by the sound buffer behind the name, so the recipe must already be in the bank.
  static int plays(const char* clip) { return defaultAudioDevice().playCount(soundBank().find(clip)); }
};

TEST_F(Feedback, PieceButtonIsFaintWhileWaitingPulsesWhileLiveAndSwingsAwayAfter) {
  GameObject& b = make("Button");
  b.setLocalScale({2, 2, 1});
  Image& img = b.addComponent<Image>();
  img.color = {1, 1, 1, 0.8f};
  Button& btn = b.addComponent<Button>();
  // Disabled before the script's first frame, so the hint starts in its waiting phase.
  btn.setEnabled(false);
  auto& hint = b.addComponent<PieceButtonHint>();
  host.frames(2);
  EXPECT_EQ(hint.phase(), PieceButtonHint::Phase::Waiting);
  EXPECT_FLOAT_EQ(img.color.a, 0.8f * hint.waitingAlpha);
  EXPECT_FLOAT_EQ(b.localScale().x, 2);

  btn.setEnabled(true);
  // Start outside the possible range so that the first frame replaces both.
  float lo = 10, hi = 0;
  for (int f = 0; f < 60; ++f) {
    host.frame();
    lo = std::min(lo, b.localScale().x);
    hi = std::max(hi, b.localScale().x);
  }
  EXPECT_EQ(hint.phase(), PieceButtonHint::Phase::Live);
  EXPECT_FLOAT_EQ(img.color.a, 0.8f);
  EXPECT_NEAR(lo, 2, 0.02f);
  EXPECT_NEAR(hi, 2 * (1 + hint.pulse), 0.02f);

  btn.setEnabled(false);
  host.frames(45);
  EXPECT_EQ(hint.phase(), PieceButtonHint::Phase::Away);
  EXPECT_LT(img.color.a, 0.5f);
  EXPECT_LT(b.localScale().x, 2);
  // Together with the 45 frames above this is 91 frames, just over 1.5 s.
  host.frames(46);
  EXPECT_FALSE(b.activeInHierarchy()) << "gone once it has faded";
}

TEST_F(Feedback, APieceSoundsEachTurnAndCelebratesWhenItLinesUp) {
  GameObject& piece = make("Piece");
  piece.setLocalRotation({0, 0, 40});
  piece.addComponent<AudioSource>();
  GameObject& fx = make("LinedUp", &piece);
  ParticleEmitter& sparks = fx.addComponent<ParticleEmitter>();
  sparks.bursts.push_back({0, 5});
  fx.addComponent<AudioSource>().clip = "clunk_t";
  auto& fb = piece.addComponent<game::TrackPieceFeedback>();
  fb.turnSound = {"turn_t"};
  fb.linedUpEffect = ObjectRef(&fx);
  host.frames(3);
  EXPECT_EQ(plays("turn_t") + plays("clunk_t"), 0) << "silent until it turns";

  struct Step {
    float angle;
    int turns, clunks;
  };
  // A repeated angle is silent, and reaching 0 gives the clunk without a turn sound. Angles count
  // modulo 360: 300 is a turn away from 0, and 360 is lined up again, so the second clunk comes
  // there.
  const Step steps[] = {{15, 1, 0}, {15, 1, 0}, {-60, 2, 0}, {0, 2, 1}, {0, 2, 1}, {300, 3, 1}, {360, 3, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.angle);
    piece.setRotation({0, 0, s.angle});
    host.frame();
    EXPECT_EQ(plays("turn_t"), s.turns);
    EXPECT_EQ(plays("clunk_t"), s.clunks);
  }
  EXPECT_TRUE(sparks.isPlaying());
}

TEST_F(Feedback, TheTrainIsHeardWhileItsAnimatorRuns) {
  GameObject& train = make("Train");
  make("Wheel", &train);
  AnimationPlayer& run = train.addComponent<AnimationPlayer>();
  AnimationClip clip;
  clip.name = "Run";
  // Not looping, so the animator can run out while it is still enabled; the last part of the test
  // needs that.
  clip.loop = false;
  clip.tracks.push_back({"Wheel", AnimProperty::RotationZ, {{0, 0}, {1, -360}}});
  run.clips.push_back(clip);
  AudioSource& engineSound = train.addComponent<AudioSource>();
  engineSound.clip = "chug_t";
  engineSound.loop = true;
  GameObject& body = make("Body", &train);
  AnimationPlayer& bob = body.addComponent<AnimationPlayer>();
  auto& rs = train.addComponent<game::TrainRunSound>();
  rs.engineSound = Ref<AudioSource>(&engineSound);
  rs.whistle = {"whistle_t"};
  rs.halt = {"halt_t"};
  rs.bob = Ref<AnimationPlayer>(&bob);
  host.frames(3);
  EXPECT_TRUE(engineSound.isPlaying());
  EXPECT_EQ(plays("whistle_t"), 1);
  EXPECT_TRUE(bob.enabled());

  run.setEnabled(false);  // halted at a stop
  host.frame();
  EXPECT_FALSE(engineSound.isPlaying());
  EXPECT_EQ(plays("halt_t"), 1);
  EXPECT_FALSE(bob.enabled());
  // The halt sound belongs to the moment of stopping, so ten more halted frames must not repeat
  // it.
  host.frames(10);
  EXPECT_EQ(plays("halt_t"), 1);

  run.setEnabled(true);
  host.frame();
  EXPECT_TRUE(engineSound.isPlaying());
  EXPECT_EQ(plays("whistle_t"), 2);

  // 70 frames outlast the 1 s clip. The player stays enabled, so the script has to look at whether
  // the clip is still running, not just at the enabled flag.
  host.frames(70);  // the clip has ended and holds its last pose
  EXPECT_FALSE(engineSound.isPlaying());
  EXPECT_EQ(plays("halt_t"), 2);
}

}  // namespace
}  // namespace ll::test
