// The decoration controller on a small scene: set-up, the three cycles and their effects, the
// tyre spin and its delayed stop, the next button, the ways out and the wait for the rate prompt.
#include <gtest/gtest.h>

#include "decoration_fixture.h"

namespace ll::test {
namespace {

using game::GameManager;

constexpr double kJustOverSpin = 0.55;  // seconds: a tyre spin (0.5 s) is over

class Decoration : public DecorationFixture {};

// Each case reopens the scene and checks the groups of all four trains, so parts of a train that
// was not chosen would show up as a failure. Only train 3 has a different base height.
TEST_F(Decoration, SetUpShowsTheChosenTrainsStartingColourAndTyresAndPlacesBase) {
  struct Case {
    int carColorrr;
    int train;  // index of the groups shown
    float baseY;
  };
  // 0 and 7 are outside 1 ... 4: train 1 is decorated instead.
  const Case cases[] = {{1, 0, -2.75f}, {2, 1, -2.75f}, {3, 2, -2.61f}, {4, 3, -2.75f}, {0, 0, -2.75f}, {7, 0, -2.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carColorrr);
    host.restart();
    open(c.carColorrr);
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(shown(colours(t)), t == c.train ? "0" : "-") << "colours of train " << t + 1;
      EXPECT_EQ(shown(tyreSets(t)), t == c.train ? "0" : "-") << "tyres of train " << t + 1;
    }
    EXPECT_EQ(shown(decalSet(0)), "-");
    EXPECT_EQ(shown(decalSet(1)), "-");
    EXPECT_NEAR(base->position().x, 0, 1e-5);
    EXPECT_NEAR(base->position().y, c.baseY, 1e-5);
    EXPECT_EQ(deco().color, 0);
    // Colour and tyres both show option 0 but keep different indices. Colour is at 0, so its first
    // press shows 1; tyres are at -1, so their first press shows 0 again.
    EXPECT_EQ(deco().tyres, -1);
    EXPECT_EQ(deco().decals, -1);
    EXPECT_EQ(played(), "") << "set-up plays no effect";
  }
}

TEST_F(Decoration, ColourStartsAtOneWrapsAfterNineAndColourFourIsSilent) {
  open(2);
  // Indexed by the colour shown, not by the press. The empty entry is colour 4, for which played()
  // reports nothing.
  const char* effectOf[10] = {"particle", "particle1", "particle2", "particle3", "",
                              "particle4", "particle", "particle1", "particle2", "particle3"};
  // Twelve presses: 1 ... 9, then 0 (the index went back to -1 at once), 1, 2.
  const int expected[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
  for (int press = 0; press < 12; ++press) {
    deco().TrainColor();
    const int k = expected[press];
    EXPECT_EQ(shown(colours(1)), std::to_string(k)) << "press " << press + 1;
    EXPECT_EQ(played(), effectOf[k]) << "colour " << k;
    // Colour 9 resets the index within the press itself, so the next press counts up from -1 to 0.
    EXPECT_EQ(deco().color, k == 9 ? -1 : k);
    host.frame();
  }
  EXPECT_EQ(shown(colours(0)), "-") << "another train's colours are never touched";
}

TEST_F(Decoration, TyresStartAtZeroAgainSpinBrieflyAndWrapHalfASecondAfterNine) {
  open(1);
  const char* effectOf[10] = {"particle",  "particle1", "particle2", "particle3", "particle4",
                              "particle1", "particle",  "particle3", "particle2", "particle"};
  // Eleven presses go through the ten options and come back to option 0, which shows how a set
  // behaves the second time.
  for (int press = 0; press < 11; ++press) {
    const int k = press % 10;
    deco().TrainTyres();
    EXPECT_EQ(shown(tyreSets(0)), std::to_string(k));
    EXPECT_EQ(played(), effectOf[k]) << "tyres " << k;
    EXPECT_EQ(deco().tyres, k) << "nine stays until the spin is over";
    // 0.45 s is still inside the 0.5 s spin; the further 0.1 s below brings it to 0.55 s, just
    // past the stop.
    host.seconds(0.45);
    // Press 10 returns to option 0, whose players were disabled by the stop after press 0. Showing
    // an option again does not enable them, so it stays still.
    EXPECT_EQ(spin(tyreOption(0, k)), press < 10 ? "on" : "off")
        << "a set spins when first shown; its players stay off once stopped";
    host.seconds(0.1);
    EXPECT_EQ(spin(tyreOption(0, k)), "off");
    EXPECT_EQ(deco().tyres, k == 9 ? -1 : k);
  }
}

TEST_F(Decoration, DecalsOfTrainsOneToThreeShareAGroupAndTrainFourHasItsOwn) {
  const char* shared[10] = {"particle1", "particle",  "particle2", "particle3", "particle4",
                            "particle2", "particle",  "particle1", "particle4", "particle3"};
  const char* own[10] = {"particle",  "particle1", "particle2", "particle3", "particle4",
                         "particle",  "particle1", "particle2", "particle3", "particle4"};
  for (int carColorrr : {1, 2, 3, 4}) {
    SCOPED_TRACE(carColorrr);
    host.restart();
    open(carColorrr);
    // Trains 1 to 3 use decal group 0 and train 4 uses group 1; the other group must stay empty
    // throughout.
    const int group = carColorrr == 4 ? 1 : 0;
    for (int press = 0; press < 11; ++press) {
      const int k = press % 10;
      deco().TrainDecals();
      EXPECT_EQ(shown(decalSet(group)), std::to_string(k));
      EXPECT_EQ(shown(decalSet(1 - group)), "-");
      EXPECT_EQ(played(), (carColorrr == 4 ? own : shared)[k]) << "decal " << k;
      // Decals wrap during the press, like colours and unlike tyres, which keep 9 until their
      // delayed stop.
      EXPECT_EQ(deco().decals, k == 9 ? -1 : k);
    }
  }
}

// A press starts a delayed stop that does not remember its own option; it acts on whatever index
// is current when the delay ends. With presses at 0 and 0.2 s the stops fall at 0.5 and 0.7 s, so
// the check at 0.52 s sees just the first one.
TEST_F(Decoration, EachTyreStopReadsTheIndexWhenItEnds) {
  open(1);
  deco().TrainTyres();  // option 0
  host.seconds(0.2);
  deco().TrainTyres();  // option 1, 0.2 s later
  host.seconds(0.32);   // the first stop is due: it stops the option shown now
  EXPECT_EQ(spin(tyreOption(0, 1)), "off");
  EXPECT_EQ(spin(tyreOption(0, 0)), "on") << "option 0 was never stopped";
  // Now at 0.82 s, so the second stop has passed too. The index stays 1 because only 9 is wrapped.
  host.seconds(0.3);
  EXPECT_EQ(deco().tyres, 1);

  // Options 8 and 9 in quick succession: the stop of 8 finds 9, stops it and wraps to -1;
  // the stop of 9 then finds -1 and has nothing to stop.
  for (int k = 2; k <= 7; ++k) {
    // Each spin runs out before the next press, so no stop is pending when options 8 and 9 are
    // pressed close together.
    deco().TrainTyres();
    host.seconds(kJustOverSpin);
  }
  deco().TrainTyres();
  ASSERT_EQ(deco().tyres, 8);
  host.seconds(0.2);
  deco().TrainTyres();
  // Counted from the press of 8, this is 0.55 s: the stop of 8 came at 0.5 s, while that of 9 is
  // due at 0.7 s. The next wait reaches 0.75 s and covers it.
  host.seconds(0.35);
  EXPECT_EQ(deco().tyres, -1);
  EXPECT_EQ(spin(tyreOption(0, 9)), "off");
  host.seconds(0.2);
  EXPECT_EQ(deco().tyres, -1);
  deco().TrainTyres();
  EXPECT_EQ(shown(tyreSets(0)), "0");
}

TEST_F(Decoration, ATyrePressWithinTheSpinOfNineShowsOptionZero) {
  open(3);
  for (int k = 0; k <= 9; ++k) {
    deco().TrainTyres();
    // No wait after the last press, so the index is still 9 and has not yet been wrapped by the
    // stop.
    if (k < 9) host.seconds(kJustOverSpin);
  }
  ASSERT_EQ(deco().tyres, 9);
  host.seconds(0.2);
  // Clears the effects of the ten presses so far, so the next reading holds just the one from the
  // press below.
  played();
  deco().TrainTyres();  // would step past the last option
  EXPECT_EQ(deco().tyres, 0);
  EXPECT_EQ(shown(tyreSets(2)), "0");
  EXPECT_EQ(played(), "particle");
  host.seconds(0.55);  // both stops are over: 9's finds 0, and so does 0's
  EXPECT_EQ(deco().tyres, 0) << "only 9 wraps to -1";
  EXPECT_EQ(spin(tyreOption(2, 0)), "off");
  deco().TrainTyres();
  EXPECT_EQ(shown(tyreSets(2)), "1");
}

// The button needs each of the three choices used at least once, and the controller notices this
// in a later frame, not in the press. Selection 0 falls back to train 1 here as well.
TEST_F(Decoration, NextButtonComesTheFrameAfterTheLastFirstUseAndOnlyTheChosenTrains) {
  for (int carColorrr : {1, 2, 3, 4, 0}) {
    SCOPED_TRACE(carColorrr);
    host.restart();
    open(carColorrr);
    const int chosen = carColorrr == 0 ? 0 : carColorrr - 1;
    // Decals are pressed twice on purpose: three presses of only two kinds must not bring the
    // button.
    deco().TrainDecals();
    deco().TrainDecals();
    deco().TrainColor();
    host.seconds(1);
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(next(t).activeSelf()) << "two of three choices used";
    deco().TrainTyres();
    EXPECT_FALSE(next(chosen).activeSelf()) << "the press itself shows nothing";
    host.frame();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(next(t).activeSelf(), t == chosen) << "button of train " << t + 1;
    // Hidden by hand, so that if the controller showed the button again after a further press, the
    // check below would catch it.
    next(chosen).setActive(false);
    deco().TrainColor();
    host.frames(3);
    EXPECT_FALSE(next(chosen).activeSelf()) << "it is shown once";
  }

  // By taps: the frame that clicks the last choice does not show the button yet.
  host.restart();
  open(1);
  host.frame();
  host.tap(*choiceButtons[0]);
  host.tap(*choiceButtons[1]);
  // Press and release are separate here so that the state right after the releasing frame can be
  // checked: count2 is already 1, but the button appears one frame later.
  host.pointerDown(world::screenPointOf(*choiceButtons[2]));
  host.frame();
  host.pointerUp();
  host.frame();
  EXPECT_EQ(deco().count2, 1);
  EXPECT_FALSE(next(0).activeSelf());
  host.frame();
  EXPECT_TRUE(next(0).activeSelf());
}

TEST_F(Decoration, EachWayOutDrivesOffStoresItsTrainAndAsksForTheRideFourSecondsLater) {
  struct Case {
    int carColorrr;
    void (game::mainScriptDecoration::*way)();
  };
  // Pointers to members let one body test all four ways out, each with its own train.
  const Case cases[] = {{1, &game::mainScriptDecoration::nextScene},
                        {2, &game::mainScriptDecoration::nextScene2},
                        {3, &game::mainScriptDecoration::nextScene3},
                        {4, &game::mainScriptDecoration::nextScene4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carColorrr);
    host.restart();
    // The counter lives in the fixture and is not reset by open(). Left over from the previous
    // case, it could make rideRequested() true too early.
    loadingBuilds = 0;
    settings.setInt("LevelPassed", 3);
    open(c.carColorrr);
    // Starting off the origin shows that the drive ends at x = -18 and keeps y. The way is 17
    // units in 3 s, so after 1.5 s the train is at -1 - 8.5 = -9.5.
    trains->setLocalPosition({-1, 0.5f, 0});
    GameObject& button = next(c.carColorrr - 1);
    // Shown by hand, since this test skips the three choices that would normally bring the button.
    button.setActive(true);
    (deco().*c.way)();
    EXPECT_EQ(settings.getInt("LevelPassed"), c.carColorrr) << "stored at the press, over any earlier value";
    EXPECT_FALSE(button.activeSelf());
    EXPECT_FALSE(button.get<Button>()->enabled());
    host.seconds(1.5);
    EXPECT_NEAR(trains->position().x, -9.5f, 0.15f) << "linear: half way after half the time";
    EXPECT_NEAR(trains->position().y, 0.5f, 1e-5);
    // The checks from here on fall at 2.95, 3.05, 3.9 and 4.1 s after the press, on either side of
    // the farewell at 3 s and the load at 4 s.
    host.seconds(1.45);
    EXPECT_EQ(played(), "") << "no farewell before 3 s";
    host.seconds(0.1);
    EXPECT_EQ(played(), "particle5");
    EXPECT_NEAR(trains->position().x, -18, 1e-4);
    host.seconds(0.85);
    EXPECT_FALSE(rideRequested()) << "not before 4 s";
    host.seconds(0.2);
    EXPECT_TRUE(rideRequested());
    EXPECT_EQ(world::sceneName(), "LoadingScene");
  }
}

TEST_F(Decoration, TheWayOutSpinsTheTyresOfTheIndexItFinds) {
  // Never pressed: option 0 spins.
  open(1);
  // Switched off first, so that "on" below can come only from the way out.
  game::setTyreSpin(tyreOption(0, 0), false);
  deco().nextScene();
  EXPECT_EQ(deco().tyres, 0);
  EXPECT_EQ(spin(tyreOption(0, 0)), "on");

  // Option 9 shown and wrapped: the way out finds -1, sets 0 and spins option 0, not the 9 shown.
  host.restart();
  open(2);
  // Ten presses, each with its spin run out, leave option 9 visible while the index is already
  // back at -1.
  for (int k = 0; k <= 9; ++k) {
    deco().TrainTyres();
    host.seconds(kJustOverSpin);
  }
  ASSERT_EQ(deco().tyres, -1);
  ASSERT_EQ(shown(tyreSets(1)), "9");
  game::setTyreSpin(tyreOption(1, 0), false);
  deco().nextScene2();
  EXPECT_EQ(deco().tyres, 0);
  EXPECT_EQ(spin(tyreOption(1, 0)), "on");
  EXPECT_EQ(spin(tyreOption(1, 9)), "off");

  // Within the spin of a press: that press's stop still comes and stops the wheels again.
  host.restart();
  open(4);
  // Both presses happen at the same moment, so both stops are due at 0.5 s. The way out at 0.2 s
  // turns the wheels on without cancelling those stops, and the check at 0.55 s finds them off.
  deco().TrainTyres();
  deco().TrainTyres();  // option 1
  host.seconds(0.2);
  deco().nextScene4();
  EXPECT_EQ(spin(tyreOption(3, 1)), "on");
  host.seconds(0.35);
  EXPECT_EQ(spin(tyreOption(3, 1)), "off");
}

TEST_F(Decoration, DecorationButtonsWaitWhileTheRatePromptIsUp) {
  // Must be set before open(), which already runs the controller's first frame.
  GameManager::rateUsActive = true;
  open(1);
  host.frames(30);
  for (GameObject* b : choiceButtons) EXPECT_FALSE(b->get<Button>()->interactable);
  GameManager::rateUsActive = false;
  host.frame();
  for (GameObject* b : choiceButtons) EXPECT_TRUE(b->get<Button>()->interactable);
  EXPECT_TRUE(deco().doOnce);

  // Without a prompt they come on in the first frame, and stay on whatever happens later.
  host.restart();
  resetRunState();
  open(2);
  for (GameObject* b : choiceButtons) EXPECT_TRUE(b->get<Button>()->interactable);
  GameManager::rateUsActive = true;
  for (GameObject* b : choiceButtons) b->get<Button>()->interactable = false;
  host.frames(3);
  for (GameObject* b : choiceButtons) EXPECT_FALSE(b->get<Button>()->interactable) << "set once only";
}

TEST_F(Decoration, EveryFrameLogsTheThreeCounts) {
  open(1);
  deco().TrainTyres();
  // Cleared after the press, so the list holds the lines of one frame only. The comparison is
  // exact: an extra line or another order fails. The tyre press accounts for the 1 in the second
  // line.
  log::clear();
  host.frame();
  const std::vector<std::string> expected{"count 0", "count 1 , 1", "count 2 , 0"};
  EXPECT_EQ(log::captured(), expected);
}

}  // namespace
}  // namespace ll::test
