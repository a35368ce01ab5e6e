// The welding mechanism on a small rig: a camera (100 px to a unit, world origin at the screen
// centre), a car holder of four bodies whose child 3 holds the seams in a row, and the torch
// with its flame, hints, celebration and next button.
#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "game/state/game_manager.h"
#include "game/welding/welding_foe_tank_car.h"
#include "game/welding/welding_script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bank.h"
#include "platform/render/animation_player.h"
#include "platform/render/particle_emitter.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::GameManager;
using game::weldingFoeTankCar;
using game::WeldingScript;

constexpr const char* kTone = R"({"gain": 0.5, "voices": [{"wave": "sine", "freq": 440, "start": 0,
    "duration": 0.5, "attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1, "volume": 0.8}]})";

// Seam k of every body sits at x = 2k - 8, y = 3; the torch waits at (0, -3).
Vec3 seamAt(std::size_t k) { return {2.0f * static_cast<float>(k) - 8.0f, 3, 0}; }
// With k from 1 to 7 the row runs from x = -6 to x = 6, inside the rig's box of -7.5 to 7.5. The
// torch starts 6 units below it, so a press at the start point touches no seam.
constexpr Vec3 kTorchStart{0, -3, 0};

// Each test calls rig() to build the scene, then plays a finger through press(), holdAt() and
// release() and reads the result back from the world by name. The camera must exist before any
// pointer call, because those turn world points into screen points. After host.restart() a test
// has to call makeCamera() and rig() again, which also points flame, crackle and celebration at
// the new objects.
class Welding : public EngineFixture {
 protected:
  Welding() {
    // The bank may already hold the clip from an earlier test, so the recipe is added only when
    // the lookup fails. An empty string from addRecipe means it was accepted.
    if (!soundBank().find("crackle")) {
      EXPECT_EQ(soundBank().addRecipe("crackle", kTone), "");
    }
    makeCamera();
  }

  // Builds the rig for script W with n seams per body, all starting at alpha a0.
  template <class W>
  W& rig(std::size_t n, float a0 = 0) {
    GameObject& car = make("car");
    for (int t = 0; t < 4; ++t) {
      GameObject& body = make("body" + std::to_string(t + 1), &car);
      for (int i = 0; i < 3; ++i) make("part", &body);
      // The three parts made just before take child slots 0 to 2, so this group lands at index 3,
      // where seam() looks for it.
      GameObject& group = make("seams", &body);
      for (std::size_t k = 1; k <= n; ++k) {
        GameObject& seam = make("seam" + std::to_string(k), &group, seamAt(k));
        // Mid grey rather than white, so that a test can see the script's tint: the channels must
        // change from 0.5 to 1.
        seam.addComponent<Sprite>().color = {0.5f, 0.5f, 0.5f, a0};
        // Torch and seam boxes are both 0.6 wide, so they overlap while their centres are less
        // than 0.6 apart on each axis. Seams stand 2 units apart, so the torch touches one at a
        // time unless a test moves them closer.
        seam.addComponent<BoxCollider>().size = {0.6f, 0.6f};
      }
    }
    GameObject& torch = make("torch", nullptr, kTorchStart);
    torch.addComponent<BoxCollider>().size = {0.6f, 0.6f};
    GameObject& fx = make("flame", &torch);
    flame = &fx.addComponent<ParticleEmitter>();
    flame->looping = true;
    flame->rate = 20;
    crackle = &fx.addComponent<AudioSource>();
    crackle->clip = "crackle";
    crackle->loop = true;
    GameObject& party = make("celebration");
    celebration = &party.addComponent<ParticleEmitter>();
    GameObject& next = make("next");
    next.setActive(false);
    // The hints start hidden and at one point, so a hint that is shown after rig() was turned on
    // by the script.
    for (const char* name : {"hint", "hint1", "hint2"}) {
      GameObject& h = make(name, nullptr, {5, 2, 0});
      h.setActive(false);
    }

    W& w = torch.addComponent<W>();
    w.car = &car;
    w.minX = -7.5f;
    w.maxX = 7.5f;
    w.minY = -4.5f;
    w.maxY = 4.5f;
    w.indicator = world::find("hint");
    // This has to be decided at compile time: the discarded branch is not instantiated, so the
    // other script class need not have these two fields.
    if constexpr (std::is_same_v<W, WeldingScript>) {
      w.indicator1 = world::find("hint1");
      w.indicator2 = world::find("hint2");
    }
    w.particle = &party;
    w.nextButton = &next;
    // The script gets its first frame only after its fields are filled in. A test that wants other
    // limits changes them on the returned reference afterwards.
    host.frame();  // set-up
    return w;
  }

  // Both train and k count from 1, as in the object names, while child() counts from 0.
  GameObject& seam(int train, std::size_t k) {
    return *world::find("car")->child(train - 1)->child(3)->child(k - 1);
  }
  float alpha(int train, std::size_t k) { return seam(train, k).get<Sprite>()->color.a; }
  // A seam counts as welded when its collider is gone; its alpha alone does not tell, since a seam
  // can start out opaque.
  bool welded(int train, std::size_t k) { return seam(train, k).get<BoxCollider>() == nullptr; }
  GameObject& torch() { return *world::find("torch"); }
  bool shown(const char* path) { return world::find(path)->activeInHierarchy(); }
  // Counts the captured lines that are exactly "kill", one for each touched seam in each drag
  // frame. The count runs from the last log::clear(), so a test that loops over cases clears the
  // log first.
  int kills() {
    const auto& c = log::captured();
    return static_cast<int>(std::count(c.begin(), c.end(), std::string("kill")));
  }

  // Puts the finger on the torch wherever it is now. The frame run here is the press frame, which
  // fades nothing; fading starts with the first holdAt().
  void press() {
    host.pointerDown(world::screenPointOf(torch()));
    host.frame();
  }
  // Drag frames with the finger at world point w.
  void holdAt(Vec3 w, int frames) {
    // The pointer moves once and then rests, and each further frame with the finger down still
    // counts as a drag frame.
    host.pointerMove(world::worldToScreen(w));
    host.frames(frames);
  }
  void release() {
    host.pointerUp();
    host.frame();
  }

  ParticleEmitter* flame = nullptr;
  AudioSource* crackle = nullptr;
  ParticleEmitter* celebration = nullptr;
};

TEST_F(Welding, ATouchedSeamFadesInAStepPerDragFrameAndWeldsOnceOpaque) {
  struct Case {
    std::size_t seam;
    float step;
    int frames;
    float finalAlpha;
  };
  // Seam 1 gains 0.18 a frame: five frames give 0.90, the sixth 1.08, so alpha is not capped at 1.
  // Seam 6 gains 0.25: three frames give 0.75, the fourth exactly 1.0, which already counts as
  // opaque.
  for (const Case c : {Case{1, 0.18f, 6, 1.08f}, Case{6, 0.25f, 4, 1.0f}}) {
    SCOPED_TRACE(c.seam);
    host.restart();
    // The counter is static and the first case leaves it at 1, so a new world alone is not enough
    // for the second case to begin at 0.
    resetRunState();
    log::clear();
    makeCamera();
    rig<WeldingScript>(7);
    press();
    holdAt(seamAt(c.seam), c.frames - 1);
    EXPECT_NEAR(alpha(1, c.seam), c.step * static_cast<float>(c.frames - 1), 1e-5f);
    EXPECT_EQ(seam(1, c.seam).get<Sprite>()->color.r, 1.0f) << "tinted white from the first touch";
    EXPECT_FALSE(welded(1, c.seam));
    EXPECT_EQ(WeldingScript::counter, 0);
    holdAt(seamAt(c.seam), 1);
    EXPECT_NEAR(alpha(1, c.seam), c.finalAlpha, 1e-5f);
    EXPECT_TRUE(welded(1, c.seam));
    EXPECT_EQ(WeldingScript::counter, 1);
    EXPECT_EQ(kills(), c.frames) << "one line per frame of touch";
    holdAt(seamAt(c.seam), 5);
    EXPECT_EQ(kills(), c.frames) << "a welded seam is neither tested nor changed again";
    EXPECT_NEAR(alpha(1, c.seam), c.finalAlpha, 1e-5f);
    EXPECT_EQ(alpha(1, c.seam + 1), 0.0f) << "untouched neighbours stay as they were";
  }
}

TEST_F(Welding, ASeamWithItsOwnEffectPlaysItWhenWelded) {
  rig<WeldingScript>(7);
  // Added after set-up, so the script must find the effect at the time of welding. Five frames
  // leave seam 2 short of opaque, and the sixth welds it.
  auto& ting = seam(1, 2).addComponent<ParticleEmitter>();
  press();
  holdAt(seamAt(2), 5);
  EXPECT_FALSE(ting.isPlaying());
  holdAt(seamAt(2), 1);
  EXPECT_TRUE(ting.isPlaying());
  EXPECT_TRUE(log::engineMessages().empty()) << "seams without an effect stay quiet";
}

TEST_F(Welding, APressOnlyLightsTheFlameAndTheReleasePutsItOut) {
  rig<WeldingScript>(7);
  // The torch already touches seam 1 on the press frame.
  torch().setPosition(seamAt(1));
  press();
  EXPECT_TRUE(flame->isPlaying());
  EXPECT_TRUE(crackle->isPlaying());
  EXPECT_EQ(alpha(1, 1), 0.0f);
  EXPECT_EQ(kills(), 0);
  EXPECT_EQ(torch().position(), seamAt(1));
  release();
  EXPECT_FALSE(flame->isPlaying());
  EXPECT_FALSE(crackle->isPlaying());
  EXPECT_EQ(alpha(1, 1), 0.0f);
}

TEST_F(Welding, TheTorchFollowsTheFingerInsideItsBoxEachAxisClampedAlone) {
  WeldingScript& w = rig<WeldingScript>(7);
  // The limits change after set-up and still take effect, so the script has to read them while
  // dragging. In the last case (-7.4, 4.9) both axes are out of range and the torch stops at the
  // corner (-2, 2).
  w.minX = -2;
  w.maxX = 3;
  w.minY = -1;
  w.maxY = 2;
  struct Case {
    Vec3 finger, torch;
  };
  press();
  for (const Case c : {Case{{1, 1, 0}, {1, 1, 0}}, Case{{7, 1.5f, 0}, {3, 1.5f, 0}}, Case{{-1, -4.5f, 0}, {-1, -1, 0}},
                       Case{{-7.4f, 4.9f, 0}, {-2, 2, 0}}}) {
    holdAt(c.finger, 1);
    EXPECT_NEAR(torch().position().x, c.torch.x, 1e-4f);
    EXPECT_NEAR(torch().position().y, c.torch.y, 1e-4f);
    EXPECT_NEAR(w.ObjPosition.x, c.finger.x, 1e-4f) << "the pointer's own point is kept";
    EXPECT_NEAR(w.ObjPosition.y, c.finger.y, 1e-4f);
  }
}

TEST_F(Welding, TwoSeamsUnderTheTorchRiseTogetherAndWeldInTheSameFrame) {
  rig<WeldingScript>(7);
  // Seam 2 now sits 0.5 to the right of seam 1. A torch held at 0.25 is 0.25 from both centres and
  // overlaps both, so five frames log ten lines and the sixth welds the pair.
  seam(1, 2).setPosition(seamAt(1) + Vec3{0.5f, 0, 0});
  press();
  holdAt(seamAt(1) + Vec3{0.25f, 0, 0}, 5);
  EXPECT_EQ(kills(), 10) << "\"kill\" twice a frame";
  EXPECT_EQ(WeldingScript::counter, 0);
  holdAt(seamAt(1) + Vec3{0.25f, 0, 0}, 1);
  EXPECT_EQ(WeldingScript::counter, 2);
  EXPECT_TRUE(welded(1, 1) && welded(1, 2));
}

TEST_F(Welding, ASeamAlreadyOpaqueWeldsOnItsFirstTouchAfterTurningWhite) {
  rig<WeldingScript>(7, 1.0f);
  press();
  holdAt(seamAt(3), 1);
  const Color c = seam(1, 3).get<Sprite>()->color;
  EXPECT_EQ(c.g, 1.0f);
  // One step of 0.18 is added to the starting 1.0 before the opacity test, so even an opaque seam
  // needs a touch to weld.
  EXPECT_NEAR(c.a, 1.18f, 1e-5f);
  EXPECT_TRUE(welded(1, 3));
  EXPECT_EQ(WeldingScript::counter, 1);
}

TEST_F(Welding, TheChosenTrainsSeamsAreWeldedAndTrainOneWhenNoneWasChosen) {
  // Choices outside 1 to 4, here 0 and 9, fall back to body 1. The seams of the four bodies lie on
  // the same points, so the torch overlaps seam 2 of each, and only the choice decides which one
  // welds.
  for (const auto& [chosen, body] : {std::pair{1, 1}, {3, 3}, {4, 4}, {0, 1}, {9, 1}}) {
    SCOPED_TRACE(chosen);
    host.restart();
    resetRunState();
    makeCamera();
    GameManager::carColorrr = chosen;
    rig<WeldingScript>(7);
    press();
    holdAt(seamAt(2), 6);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(welded(t, 2), t == body) << "train " << t;
  }
}

// Both scripts: completion on the drag frame of the last seam, hints away, button and
// celebration on, counter back to 0 and the torch gone with its flame.
TEST_F(Welding, TheLastSeamCompletesTheWeldingOnItsDragFrame) {
  {
    SCOPED_TRACE("WeldingScript");
    rig<WeldingScript>(7);
    EXPECT_TRUE(shown("hint"));
    press();
    // Six frames are enough for either step size; spare frames on a welded seam change nothing.
    // Seam 7 is split into five and one to catch the exact frame of completion.
    for (std::size_t k = 1; k <= 6; ++k) holdAt(seamAt(k), 6);
    holdAt(seamAt(7), 5);
    EXPECT_TRUE(shown("torch"));
    EXPECT_FALSE(shown("next"));
    holdAt(seamAt(7), 1);
    EXPECT_FALSE(shown("torch"));
    EXPECT_FALSE(crackle->isPlaying()) << "the crackle ends with the torch";
    EXPECT_TRUE(shown("next"));
    EXPECT_TRUE(celebration->isPlaying());
    EXPECT_FALSE(shown("hint") || shown("hint1") || shown("hint2"));
    EXPECT_EQ(WeldingScript::counter, 0);
    const auto& lines = log::captured();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), (std::vector<std::string>{"kill", "7", "0"}));
    release();
  }
  host.restart();
  resetRunState();
  log::clear();
  makeCamera();
  {
    SCOPED_TRACE("weldingFoeTankCar");
    // In a single row seam 9 would already lie at x = 10, out of reach of a torch that stops at
    // 7.5. The second seven therefore go to y = 1, 2 units below the first, too far for the torch
    // to touch both rows at once.
    weldingFoeTankCar& w = rig<weldingFoeTankCar>(14);
    // The tank's hint is animated by its own player.
    GameObject& hint = *w.indicator.get();
    auto& anim = hint.addComponent<AnimationPlayer>();
    anim.clips.push_back({.name = "Point", .tracks = {{.property = AnimProperty::PositionY, .keys = {{0, 2}, {1, 1}}}}});
    EXPECT_TRUE(hint.activeInHierarchy());
    // Seams 1-7 sit where the first row does; seams 8-14 one row lower.
    for (std::size_t k = 8; k <= 14; ++k) seam(1, k).setPosition(seamAt(k - 7) + Vec3{0, -2, 0});
    press();
    for (std::size_t k = 1; k <= 7; ++k) holdAt(seamAt(k), 6);
    for (std::size_t k = 1; k <= 6; ++k) holdAt(seamAt(k) + Vec3{0, -2, 0}, 6);
    EXPECT_EQ(weldingFoeTankCar::counter, 13);
    holdAt(seamAt(7) + Vec3{0, -2, 0}, 6);
    EXPECT_FALSE(shown("torch"));
    EXPECT_TRUE(shown("next"));
    EXPECT_FALSE(anim.enabled()) << "the hint's animation is stopped";
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_EQ(weldingFoeTankCar::counter, 0);
    EXPECT_EQ(WeldingScript::counter, 0) << "each class keeps its own count";
    EXPECT_EQ(log::captured().back(), "0");
    EXPECT_EQ(log::captured()[log::captured().size() - 2], "14");
  }
}

TEST_F(Welding, EachHintHidesOnceEverySeamOfItsGroupIsWelded) {
  rig<WeldingScript>(7);
  // The three hints start at the same point, so this one position serves as the starting point for
  // hint1 as well.
  const Vec3 startHint = world::find("hint")->position();
  host.frames(15);
  EXPECT_LT(world::find("hint")->position().y, startHint.y) << "slides down towards y -1.23";
  EXPECT_LT(world::find("hint1")->position().x, startHint.x) << "slides left towards x -2.2";
  press();
  struct Step {
    std::size_t seam;
    bool hint, hint1, hint2;  // shown after that seam is welded
  };
  // The order tells the groups apart: after 1 and 6 nothing hides, 2 hides the first hint, 3 and 4
  // change nothing, 7 hides hint2, and 5 comes last.
  for (const Step s : {Step{1, true, true, true}, Step{6, true, true, true}, Step{2, false, true, true},
                       Step{3, false, true, true}, Step{4, false, true, true}, Step{7, false, true, false},
                       Step{5, false, false, false}}) {
    SCOPED_TRACE(s.seam);
    holdAt(seamAt(s.seam), 6);
    host.frame();  // a welded seam's collider is gone from the frame after
    if (s.seam == 5) break;  // the last seam completes and hides everything at once
    EXPECT_EQ(shown("hint"), s.hint);
    EXPECT_EQ(shown("hint1"), s.hint1);
    EXPECT_EQ(shown("hint2"), s.hint2);
  }
  EXPECT_FALSE(shown("hint") || shown("hint1") || shown("hint2"));
}

TEST_F(Welding, ACountLeftFromAnEarlierVisitCompletesSoonerEvenWhenItStepsPastN) {
  struct Case {
    int leftover;
    bool pair;  // weld seams 1 and 2 in one frame
    int seamsToFinish;
  };
  // Starting from 4, seams 3, 4 and 5 bring the count to 7. Starting from 6, the pair takes it to
  // 8 in one frame, which an exact test for 7 would miss.
  for (const Case c : {Case{4, false, 3}, Case{6, true, 1}}) {
    SCOPED_TRACE(c.leftover);
    host.restart();
    resetRunState();
    makeCamera();
    WeldingScript::counter = c.leftover;
    rig<WeldingScript>(7);
    EXPECT_EQ(WeldingScript::counter, c.leftover) << "set-up leaves the count alone";
    if (c.pair) seam(1, 2).setPosition(seamAt(1) + Vec3{0.5f, 0, 0});
    press();
    // Welds from seam 3 upwards and leaves the finishing touch to the hold below. With the pair
    // the loop does not run at all.
    for (int i = 0; i < c.seamsToFinish - 1; ++i) holdAt(seamAt(static_cast<std::size_t>(i + 3)), 6);
    EXPECT_TRUE(shown("torch"));
    holdAt(c.pair ? seamAt(1) + Vec3{0.25f, 0, 0} : seamAt(static_cast<std::size_t>(c.seamsToFinish + 2)), 6);
    EXPECT_FALSE(shown("torch")) << "complete at a count of 7 or more";
    EXPECT_TRUE(shown("next"));
    EXPECT_EQ(WeldingScript::counter, 0);
  }
}

}  // namespace
}  // namespace ll::test
