// The track scene's controller on a small scene built in code: the stop zones halt the train
// once each and wake their piece button, every row of the taps table, the finish, the moving
// routine and the way on.
#include <array>
#include <vector>

#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/show_ads_script.h"
#include "game/state/game_manager.h"
#include "game/track/main_script_train_track.h"
#include "platform/audio/audio_source.h"
#include "platform/render/animation_player.h"
#include "platform/render/particle_emitter.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::mainScriptTrainTrack;

// Drives the track controller on a scene small enough to reason about in plain x positions. The
// fixture builds train, zones, pieces and buttons, hands them to the controller and runs one frame
// so that it starts. Tests then place the train with driveTo(), which makes a zone fire, and call
// the tap handlers through tap(). A stop halts the animator and enables its button; the last tap
// of that button's table turns the piece to 0 and lets the animator run again. The bar, the
// counters and the zone colliders show how far things have come.
constexpr const char* kTone = R"({"gain": 0.5, "voices": [{"wave": "sine", "freq": 440, "start": 0, "duration": 0.3,
    "attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1, "volume": 0.8}]})";

// One row of the taps table: the piece's angle and the bar after the tap, and whether the
// train is let go.
struct Row {
  // Angle in degrees about z, and the bar's fill from 0 to 1; both are absolute values, not steps.
  float angle, bar;
  bool runs;
};
// Entry n - 1 belongs to button n. Each list ends with angle 0 and the train let go, and the bar
// carries on from one list to the next: button 1 ends at 0.2 and button 2 begins at 0.25.
const std::array<std::vector<Row>, 5> kTable{{
    {{15, 0.1f, false}, {-60, 0.15f, false}, {0, 0.2f, true}},
    {{100, 0.25f, false}, {300, 0.3f, false}, {-70, 0.35f, false}, {0, 0.4f, true}},
    {{-60, 0.45f, false}, {0, 0.5f, true}},
    {{120, 0.55f, false}, {-27, 0.57f, false}, {-40, 0.59f, false}, {-75, 0.6f, false}, {0, 0.65f, true}},
    {{55, 0.7f, false}, {-90, 0.75f, false}, {73, 0.8f, false}, {0, 1.0f, true}},
}};

// Train at x 0 with its front; stop zones 1 ... 5 at x 10, 20, ... 50, the finish at 60; the
// train is placed by hand (its animator only turns a wheel, so tests decide where it stands).
class Track : public EngineFixture {
 protected:
  // Below the first row's 0.1, so that even the first tap makes the bar grow.
  static constexpr float kStartFill = 0.05f;

  Track() {
    soundBank().addRecipe("fanfare_test", kTone);
    defaultAudioDevice().reset();
    camera = &makeCamera();
    // Differs from the 1.5 expected after the start, so the test can tell that a script has set
    // it.
    camera->get<Camera>()->aspect = 2;
    camera->addComponent<game::ShowAdsScript>();

    train = &make("Train");
    make("Wheel", train);
    animator = &train->addComponent<AnimationPlayer>();
    AnimationClip clip;
    clip.name = "Run";
    clip.tracks.push_back({"Wheel", AnimProperty::RotationZ, {{0, 0}, {1, -360}}});
    animator->clips.push_back(clip);
    front = &make("Front", train);
    // The front reaches 0.5 to either side of the train's x. With zones 0.5 wide and 10 apart,
    // placing the train on one zone touches no other.
    front->addComponent<BoxCollider>().size = {1, 1};

    for (int n = 0; n < 6; ++n) {
      GameObject& z = make("Zone" + std::to_string(n + 1), nullptr, {10.0f * (n + 1), 0, 0});
      z.addComponent<BoxCollider>().size = {0.5f, 2};
      zones[n] = &z;
    }
    for (int n = 0; n < 5; ++n) {
      GameObject& p = make("Piece" + std::to_string(n + 1), nullptr, {10.0f * (n + 1) + 2, -1, 0});
      // The x and y angles are not 0, so a tap that clears them can be seen, and 33 is in no row
      // of the table, so an untouched piece can be told from a tapped one.
      p.setLocalRotation({10, 20, 33});
      pieces[n] = &p;
      GameObject& b = make("PieceButton" + std::to_string(n + 1), nullptr, {10.0f * (n + 1) + 2, 2, 0});
      Button& btn = b.addComponent<Button>();
      btn.size = {1.4f, 1.4f};
      // Only the stop zone may wake a button, so they start disabled as in the shipped scene.
      btn.setEnabled(false);
      buttons[n] = &b;
    }
    particle = &make("Celebration", nullptr, {60, 3, 0});
    ParticleEmitter& e = particle->addComponent<ParticleEmitter>();
    e.bursts.push_back({0, 10});
    particle->addComponent<AudioSource>().clip = "fanfare_test";
    next = &make("Next");
    next->setActive(false);
    GameObject& canvas = makeCanvas("UI");
    bar = &make("Bar", &canvas).addComponent<Image>();
    bar->setFillAmount(kStartFill);

    script = &make("Controller").addComponent<mainScriptTrainTrack>();
    mainScriptTrainTrack& s = *script;
    s.TrainFront = ObjectRef(front);
    // The controller's field names follow no single pattern, so these lists put them in stop
    // order; a swapped entry would wire a zone to the wrong button or piece.
    ObjectRef* zoneFields[] = {&s.colliders, &s.colliders1, &s.collider2, &s.collider3, &s.collider4, &s.collider5};
    ObjectRef* buttonFields[] = {&s.buttons, &s.buttons1, &s.button2, &s.button3, &s.button4};
    ObjectRef* pieceFields[] = {&s.t1, &s.t2, &s.t3, &s.t4, &s.t5};
    for (int n = 0; n < 6; ++n) *zoneFields[n] = ObjectRef(zones[n]);
    for (int n = 0; n < 5; ++n) {
      *buttonFields[n] = ObjectRef(buttons[n]);
      *pieceFields[n] = ObjectRef(pieces[n]);
    }
    s.particle = ObjectRef(particle);
    s.nextButton = ObjectRef(next);
    s.LoadingBarFill = Ref<Image>(bar);
    host.frame();  // scripts start on the frame after they are made
  }
  // Puts the train's front on stop zone n (1 ... 5; 6 is the finish) and runs a frame.
  void driveTo(int n) {
    // The front is a child at the train's origin, so moving the train puts the front's centre on
    // the zone.
    train->setLocalPosition({10.0f * n, 0, 0});
    host.frame();
  }
  // A zone that has fired loses its collider, so a collider still in place means that it can fire.
  bool armed(int n) const { return zones[n - 1]->get<BoxCollider>() != nullptr; }
  Button& button(int n) const { return *buttons[n - 1]->get<Button>(); }
  float angle(int n) const { return pieces[n - 1]->rotation().z; }
  // Calls the handler directly, so it works even when the button is disabled; tests of real taps
  // use host.tap instead.
  void tap(int n) {
    switch (n) {
      case 1: script->buttonTrainTrack1(); break;
      case 2: script->buttonTrainTrack2(); break;
      case 3: script->buttonTrainTrack3(); break;
      case 4: script->buttonTrainTrack4(); break;
      case 5: script->buttonTrainTrack5(); break;
    }
  }
  // Each button has its own tap counter, listed here in button order.
  int counter(int n) const {
    const int* counters[] = {&script->i, &script->j, &script->k, &script->l, &script->m};
    return *counters[n - 1];
  }

  GameObject* camera = nullptr;
  GameObject* train = nullptr;
  GameObject* front = nullptr;
  AnimationPlayer* animator = nullptr;
  std::array<GameObject*, 6> zones{};
  std::array<GameObject*, 5> pieces{};
  std::array<GameObject*, 5> buttons{};
  GameObject* particle = nullptr;
  GameObject* next = nullptr;
  Image* bar = nullptr;
  mainScriptTrainTrack* script = nullptr;
};

TEST_F(Track, AFreshSceneWaitsForTheTrainWithTheBarAsTheSceneSetIt) {
  EXPECT_FLOAT_EQ(camera->get<Camera>()->aspect, 1.5f);
  EXPECT_EQ(game::GameManager::sceneCounter, 2) << "the scene start is counted for the advert pacing";
  EXPECT_FLOAT_EQ(bar->fillAmount(), kStartFill);
  EXPECT_FALSE(next->activeInHierarchy());
  EXPECT_EQ(script->count, 0);
  EXPECT_TRUE(animator->enabled());
  for (int n = 1; n <= 5; ++n) {
    EXPECT_FALSE(button(n).enabled()) << n;
    EXPECT_TRUE(armed(n)) << n;
  }
  // A child tapping a piece button before the train is there changes nothing.
  int clicks = 0;
  // The listener counts clicks separately, so the test shows that the tap was not delivered at
  // all, not merely that the handler ignored it.
  button(1).addListener([&] {
    ++clicks;
    script->buttonTrainTrack1();
  });
  host.tap(*buttons[0]);
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(angle(1), 33);
}

TEST_F(Track, SetUpStartsTheTapCountersAtZero) {
  mainScriptTrainTrack& again = make("Again").addComponent<mainScriptTrainTrack>();
  // Values that set-up has to overwrite. The object has no references set, so the frame also runs
  // the script with all of them empty.
  again.i = again.j = again.k = again.l = again.m = 7;
  again.count = 3;
  host.frame();
  EXPECT_EQ(again.i + again.j + again.k + again.l + again.m, 0);
  EXPECT_EQ(again.count, 3) << "set-up leaves count alone";
}

TEST_F(Track, EachStopHaltsTheTrainAndWakesItsButtonOnceHoweverLongTheTrainStays) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    // The stop before left it running, but the first pass needs a known state: the check below
    // must see the zone turn it off.
    animator->setEnabled(true);
    driveTo(n);
    EXPECT_EQ(script->count, n);
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(button(n).enabled());
    for (int other = n + 1; other <= 5; ++other) EXPECT_FALSE(button(other).enabled());
    EXPECT_FALSE(armed(n)) << "the zone's collider is gone";
    EXPECT_NE(zones[n - 1], nullptr) << "the zone object stays";
    // Still over the zone: nothing fires again.
    animator->setEnabled(true);
    // Undo by hand what the stop did; if the zone fired again during the 30 frames, one of the
    // three values would change back.
    button(n).setEnabled(false);
    script->count = 0;
    host.frames(30);
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(button(n).enabled());
    EXPECT_EQ(script->count, 0);
    // Puts back the value the stop had set, so the next stop begins as it would in play.
    script->count = n;
  }
}

TEST_F(Track, TwoZonesInOneFrameBothFireAndCountEndsAtTheHigher) {
  // A long train front over stops 2 and 4 at once, and the finish too.
  front->get<BoxCollider>()->size = {42, 1};
  train->setLocalPosition({40, 0, 0});  // front spans x 19 ... 61
  host.frame();
  // Four stops write count in the same frame, and the highest must be what remains, since count
  // tells later code which button is meant.
  EXPECT_EQ(script->count, 5);
  for (int n = 2; n <= 5; ++n) {
    EXPECT_TRUE(button(n).enabled()) << n;
    EXPECT_FALSE(armed(n)) << n;
  }
  // Zone 1 ends at x 10.25, well short of the front's edge at 19, so it is left alone while the
  // others fire.
  EXPECT_TRUE(armed(1));
  EXPECT_FALSE(button(1).enabled());
  EXPECT_FALSE(armed(6));
  EXPECT_TRUE(next->activeInHierarchy());
  EXPECT_FALSE(animator->enabled()) << "the stops halted the train; the finish does not start it";
}

TEST_F(Track, BoxesThatOnlyTouchCountAsOverlapping) {
  // Front 1 wide, zone 0.5 wide at x 10: touching edges when the train stands at 9.25.
  train->setLocalPosition({9.25f, 0, 0});
  // The front ends at 9.25 + 0.5 = 9.75 and the zone begins at 10 - 0.25 = 9.75. These values are
  // exact in binary, so the edges are truly equal and no rounding decides the result.
  host.frame();
  EXPECT_EQ(script->count, 1);
  // The front now ends at 19.7 and zone 2 begins at 19.75, a gap of 0.05.
  train->setLocalPosition({19.2f, 0, 0});
  host.frame();
  EXPECT_EQ(script->count, 1) << "a hair away from zone 2";
}

TEST_F(Track, EveryRowOfEveryButtonThenTapsBeyondTheLastOnlyCount) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    // Halts the train, so that the rows before the last can show the animator still off.
    driveTo(n);
    const std::vector<Row>& rows = kTable[n - 1];
    for (std::size_t t = 0; t < rows.size(); ++t) {
      SCOPED_TRACE(t + 1);
      // Read before the tap to compare with; for the first row of a later button it is the last
      // value of the button before.
      const float barBefore = bar->fillAmount();
      tap(n);
      EXPECT_EQ(counter(n), static_cast<int>(t + 1));
      EXPECT_EQ(pieces[n - 1]->rotation(), (Vec3{0, 0, rows[t].angle})) << "set at once, x and y angles to 0";
      EXPECT_FLOAT_EQ(bar->fillAmount(), rows[t].bar);
      EXPECT_GT(bar->fillAmount(), barBefore) << "the bar only grows";
      EXPECT_EQ(animator->enabled(), rows[t].runs);
      EXPECT_EQ(bar->fillAmount() == 1.0f, n == 5 && t == 3) << "full only on the fourth tap of button 5";
    }
    // Beyond the table the counter goes on, so button 1 stands at 6 after three extra taps, but no
    // row matches any more and piece, bar and train stay as they are.
    for (int extra = 1; extra <= 3; ++extra) {
      // The last row let the train go, so it is halted again here; otherwise a wrong release by an
      // extra tap could not be seen.
      animator->setEnabled(false);
      tap(n);
      EXPECT_EQ(counter(n), static_cast<int>(rows.size()) + extra);
      EXPECT_FLOAT_EQ(angle(n), 0);
      EXPECT_FLOAT_EQ(bar->fillAmount(), rows.back().bar);
      EXPECT_FALSE(animator->enabled()) << "a tap beyond the table lets nothing go";
    }
    animator->setEnabled(true);
  }
}

TEST_F(Track, TheLastTapLetsTheTrainGoEvenAwayFromItsStop) {
  driveTo(2);
  ASSERT_FALSE(animator->enabled());
  // Button 1 has three rows, and the third lets the train go. The handler does not compare its
  // number with count, which is 2 here.
  for (int t = 0; t < 3; ++t) tap(1);
  EXPECT_TRUE(animator->enabled());
  EXPECT_FLOAT_EQ(angle(1), 0);
  EXPECT_FLOAT_EQ(angle(2), 33) << "piece 2 is still out of line";
}

TEST_F(Track, PieceButtonsAnswerRealTapsOnceAwake) {
  // Connected as a scene would do it, so the tap passes through the button and its enabled state
  // before it reaches the handler.
  button(3).addListener([this] { script->buttonTrainTrack3(); });
  driveTo(3);
  host.tap(*buttons[2]);
  EXPECT_FLOAT_EQ(angle(3), -60);
  host.tap(*buttons[2]);
  EXPECT_FLOAT_EQ(angle(3), 0);
  EXPECT_TRUE(animator->enabled());
}

TEST_F(Track, TheFinishCelebratesOnceAndDoesNotHaltTheTrain) {
  // The buffer is looked up once, because the device counts plays by buffer and not by name.
  const PcmBuffer* fanfare = soundBank().find("fanfare_test");
  driveTo(6);
  EXPECT_TRUE(next->activeInHierarchy()) << "the next button shows at once";
  EXPECT_TRUE(animator->enabled());
  EXPECT_FALSE(armed(6));
  EXPECT_TRUE(particle->get<ParticleEmitter>()->isPlaying());
  EXPECT_EQ(defaultAudioDevice().playCount(fanfare), 1);
  // A second with the front still on the finish; its collider went with the first hit, so the
  // sound is not started again.
  host.frames(60);
  EXPECT_EQ(defaultAudioDevice().playCount(fanfare), 1) << "played once however long the train stays";
  EXPECT_EQ(script->count, 0) << "the finish is no stop";
}

TEST_F(Track, MovingTurnsAwayTheButtonOfTheLastStopAndStopsItAnswering) {
  // 0 and 6 lie just outside the five stops; with them the routine must touch no button, yet still
  // wait its full time.
  for (int count = 0; count <= 6; ++count) {
    SCOPED_TRACE(count);
    for (int n = 1; n <= 5; ++n) {
      // Every pass starts from z 0 because the pass before left one button at -160. The x and y
      // angles are set so that a turn that overwrote them would show.
      buttons[n - 1]->setLocalRotation({5, 7, 0});
      button(n).setEnabled(true);
    }
    script->count = count;
    ASSERT_TRUE(script->startRoutine("moving"));
    const bool acts = count >= 1 && count <= 5;
    // Checked before any frame has run: the button stops answering as soon as the routine starts,
    // not when the turn ends.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(button(n).enabled(), !(acts && n == count)) << "button " << n;
    host.frames(45);  // 0.75 s: half way, linearly
    if (acts) {
      // Half of the 1.5 s turn to -160 gives -80; an eased curve could miss this value.
      EXPECT_NEAR(buttons[count - 1]->rotation().z, -80, 0.5f);
    }
    EXPECT_EQ(world::routines().size(), 1u) << "the routine waits 1.5 s";
    // 91 frames in all, one more than the 90 that make 1.5 s, so rounding in the summed frame
    // times does not matter.
    host.frames(46);
    EXPECT_EQ(world::routines().size(), 0u);
    for (int n = 1; n <= 5; ++n) {
      const Vec3 r = buttons[n - 1]->rotation();
      EXPECT_FLOAT_EQ(r.z, acts && n == count ? -160.0f : 0.0f) << "button " << n;
      EXPECT_FLOAT_EQ(r.x, 5) << "x and y angles are left as they are";
      EXPECT_FLOAT_EQ(r.y, 7);
    }
  }
}

TEST_F(Track, TheTrainAnimatorIsOnTheFrontOrItsNearestAncestorWithOne) {
  // The front has no player of its own here, so the search climbs to the train.
  EXPECT_EQ(script->trainAnimator(), animator);
  GameObject& carriage = make("Carriage", train);
  AnimationPlayer& nearer = carriage.addComponent<AnimationPlayer>();
  GameObject& nose = make("Nose", &carriage);
  // No frame runs after the change, so the animator has to be looked up from the current reference
  // at the call.
  script->TrainFront = ObjectRef(&nose);
  EXPECT_EQ(script->trainAnimator(), &nearer);
  AnimationPlayer& own = nose.addComponent<AnimationPlayer>();
  EXPECT_EQ(script->trainAnimator(), &own);
}

TEST_F(Track, NextSceneAsksForTheDecorationScene) {
  // This only asks for the scene change: the number is stored for the loading scene and a load is
  // pending, with no frame run yet.
  script->nextScene();
  EXPECT_EQ(game::LoadingScene::SceneNumber, 6);
  EXPECT_TRUE(world::loadPending());
}

}  // namespace
}  // namespace ll::test
