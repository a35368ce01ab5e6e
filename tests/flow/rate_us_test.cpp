// The rate prompt as shipped in scenes/prefabs/RateUsPrompt.json, hosted by a small scene: the
// counter, the dimming and stopped time, the parental gate before the store page, the later
// button, and leaving the scene while the prompt is up.
#include <set>

#include "game/flow/shell/parental_gate.h"
#include "game/flow/shell/rate_us_script.h"
#include "game/state/game_manager.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::GameManager;
using game::ParentalGate;
using game::RateUsScript;

// LINK is a placeholder that the scene provider replaces before parsing. The search is
// case-sensitive, so the key rateUsLink does not match it.
constexpr const char* kHost = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "halfHeight": 5, "aspect": 1.5}]},
  {"prefab": "RateUsPrompt", "name": "RateUs", "overrides": {
     "components": {"RateUsScript": {"rateUsLink": "LINK"}}}}
]})";

class RatePrompt : public EngineFixture {
 protected:
  RatePrompt() {
    catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
    // The provider runs on each load and reads link at that moment, so a test can change the link
    // between two openings. Any name but Host gives an empty scene, which lets a test leave for a
    // scene that has no file.
    host.useScenes([this](std::string_view name) {
      if (name != "Host") return SceneBuild{std::make_unique<Scene>(std::string(name)), {}};
      std::string text = kHost;
      text.replace(text.find("LINK"), 4, link);
      return loadSceneText("Host", text, {std::string(LL_SOURCE_DIR) + "/scenes", &catalog});
    });
  }
  // A start of the hosting scene; its scripts start in the frame it opens.
  void openHost() {
    world::loadScene("Host");
    host.frame();
    // A failed ASSERT returns from this helper and not from the calling test. The last engine
    // message is added because a scene that fails to load leaves the old name current.
    ASSERT_EQ(world::sceneName(), "Host") << (log::engineMessages().empty() ? "" : log::engineMessages().back());
    gate().seed = 11;  // the same questions on every run of the test
  }
  // A missing object counts as not shown, and so does one whose parent is inactive.
  bool shown(const char* path) {
    GameObject* o = world::find(path);
    return o && o->activeInHierarchy();
  }
  // Objects are looked up on every call, because each openHost builds a new scene and references
  // into the former one no longer hold.
  GameObject& at(const std::string& path) {
    GameObject* o = world::find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  Image& dim() { return *at("RateUs/Dim").get<Image>(); }
  ParentalGate& gate() { return *at("RateUs/ParentalGate").get<ParentalGate>(); }
  float timeScale() { return world::time().timeScale(); }
  // Taps one key object per digit, so "741" taps Key7, Key4 and Key1. The gate judges the entry at
  // the third digit; there is no key to confirm it.
  void type(const std::string& digits) {
    for (char c : digits) host.tap(at(std::string("RateUs/ParentalGate/Key") + c));
  }
  // Opens the host and waits out the dimming.
  void openAndShow() {
    openHost();
    // A little more than the half second of dimming, so the pop-up is up and game time stands
    // still on return.
    host.seconds(0.55);
    ASSERT_TRUE(shown("RateUs/PopUp"));
  }

  // The provider passes on the address of this member, so it has to live as long as scenes can be
  // loaded.
  AssetCatalog catalog;
  std::string link = "com.example.loco";
};

TEST_F(RatePrompt, DimsForHalfASecondThenShowsWithTimeStopped) {
  openHost();
  EXPECT_TRUE(GameManager::rateUsActive);
  EXPECT_TRUE(dim().touchTarget) << "the dimming layer catches every touch";
  EXPECT_FALSE(shown("RateUs/PopUp"));
  EXPECT_FLOAT_EQ(timeScale(), 1) << "time runs while the screen dims";
  // 0.4 s and 0.15 s lie on either side of the half second: first the alpha is still below its
  // final 0.5, then the pop-up shows and time stops together with it.
  host.seconds(0.4);
  EXPECT_FALSE(shown("RateUs/PopUp"));
  EXPECT_LT(dim().color.a, 0.5f);
  host.seconds(0.15);
  EXPECT_TRUE(shown("RateUs/PopUp"));
  EXPECT_FLOAT_EQ(dim().color.a, 0.5f);
  EXPECT_FLOAT_EQ(timeScale(), 0);
  host.seconds(2);
  EXPECT_TRUE(shown("RateUs/PopUp")) << "it waits for an answer";
}

TEST_F(RatePrompt, LaterSkipsTheNextFourStartsAndTheFifthOffersAgain) {
  openAndShow();
  host.tap(at("RateUs/PopUp/LaterButton"));
  EXPECT_FLOAT_EQ(timeScale(), 1);
  EXPECT_FALSE(shown("RateUs/PopUp"));
  EXPECT_FALSE(GameManager::rateUsActive);
  EXPECT_FALSE(dim().touchTarget);
  // Later sets the counter to 4. Each start that finds it above zero takes one off and offers
  // nothing, so it runs 3, 2, 1, 0 over four starts, and the fifth finds 0 and offers again.
  EXPECT_EQ(RateUsScript::iterationCounter, 4);
  // The dimming needs time to fade after the answer, while touches are let through at once.
  host.seconds(0.55);
  EXPECT_FLOAT_EQ(dim().color.a, 0) << "the dimming fades away";
  for (int skipped = 1; skipped <= 4; ++skipped) {
    SCOPED_TRACE(skipped);
    openHost();
    EXPECT_EQ(RateUsScript::iterationCounter, 4 - skipped);
    EXPECT_FALSE(GameManager::rateUsActive);
    host.seconds(0.6);
    EXPECT_FALSE(shown("RateUs/PopUp"));
  }
  openHost();
  EXPECT_TRUE(GameManager::rateUsActive) << "the fifth start offers it";
  EXPECT_EQ(app.openedUrls().size(), 0u);
}

TEST_F(RatePrompt, OfflineStartsOfferNothingAndKeepTheCounter) {
  net.set(false);
  openHost();
  host.seconds(0.6);
  EXPECT_FALSE(GameManager::rateUsActive);
  EXPECT_FALSE(shown("RateUs/PopUp"));
  EXPECT_FALSE(dim().touchTarget);
  // An offline start must not use up a turn: the counter stays at 0, so the next start with a
  // connection offers the prompt straight away.
  EXPECT_EQ(RateUsScript::iterationCounter, 0);
  net.set(true);
  openHost();
  EXPECT_TRUE(GameManager::rateUsActive) << "the next start tries again";
}

TEST_F(RatePrompt, TheStorePageOpensOnlyThroughTheGateAndThePromptThenStaysAwayForGood) {
  struct Case {
    const char* link;
    const char* address;
  };
  for (const Case& c : {Case{"com.example.loco", "market://details?id=com.example.loco"},
                        Case{"", "market://details?id="}}) {
    SCOPED_TRACE(c.address);
    // Each case needs a clean slate. The first one ends with IsWeRated stored, and without fresh
    // settings the prompt would not appear in the second.
    host.restart();
    resetRunState();
    settings = MemorySettings();
    app.reset();
    // The link has to be set before the host opens, since the provider puts it into the scene text
    // during the load.
    link = c.link;
    openAndShow();

    host.tap(at("RateUs/PopUp/RateButton"));
    ASSERT_TRUE(gate().showing());
    EXPECT_TRUE(shown("RateUs/PopUp")) << "the gate lies over the pop-up";
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_EQ(at("RateUs/ParentalGate/Question").get<Text>()->text, ParentalGate::inWords(gate().answer()));

    // A wrong answer: a new question, nothing opened, nothing stored.
    const std::string first = gate().answer();
    // 999 is wrong unless it happens to be the answer, in which case 998 is typed.
    type(first == "999" ? "998" : "999");
    EXPECT_TRUE(gate().showing());
    EXPECT_NE(gate().answer(), first) << "a wrong try brings a new question";
    EXPECT_TRUE(gate().typed().empty());
    EXPECT_TRUE(app.openedUrls().empty());
    EXPECT_FALSE(settings.hasKey("IsWeRated"));

    // Closing goes back to the pop-up with time still stopped.
    type(gate().answer().substr(0, 2));
    // Two of three digits are in at this point, too few to be judged, so closing has a
    // half-finished entry to throw away.
    host.tap(at("RateUs/ParentalGate/CloseButton"));
    EXPECT_FALSE(gate().showing());
    EXPECT_TRUE(shown("RateUs/PopUp"));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_TRUE(GameManager::rateUsActive);
    EXPECT_TRUE(app.openedUrls().empty());

    // Asked again: a fresh entry; the right answer rates.
    host.tap(at("RateUs/PopUp/RateButton"));
    EXPECT_TRUE(gate().typed().empty()) << "half an answer does not carry over";
    // The answer is read again here, since the wrong try has replaced the question whose answer
    // was kept in first.
    type(gate().answer());
    EXPECT_FALSE(gate().showing());
    EXPECT_EQ(settings.getInt("IsWeRated"), 1);
    ASSERT_EQ(app.openedUrls().size(), 1u);
    EXPECT_EQ(app.openedUrls()[0], c.address);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(shown("RateUs/PopUp"));
    EXPECT_FALSE(GameManager::rateUsActive);

    // A new run offers it no more.
    resetRunState();
    // The static state has been reset but the settings are kept, so it is the stored IsWeRated
    // alone that holds the prompt back.
    openHost();
    host.seconds(0.6);
    EXPECT_FALSE(GameManager::rateUsActive);
    EXPECT_FALSE(shown("RateUs/PopUp"));
  }
}

TEST_F(RatePrompt, LeavingTheSceneWhileThePromptIsUpGivesTimeBack) {
  // The dimming lasts half a second: 0.2 s leaves in the middle of it with time still running, 0.6
  // s leaves with the pop-up up and time stopped.
  for (double wait : {0.2, 0.6}) {  // dimming, then shown
    SCOPED_TRACE(wait);
    host.restart();
    // The static state is reset so that the second round is offered the prompt like the first.
    resetRunState();
    openHost();
    host.seconds(wait);
    EXPECT_TRUE(GameManager::rateUsActive);
    world::loadScene("Elsewhere");
    host.frame();
    ASSERT_EQ(world::sceneName(), "Elsewhere");
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(GameManager::rateUsActive);
    // One second runs past the moment when the dimming begun in the old scene would have ended and
    // stopped time.
    host.seconds(1);
    EXPECT_FLOAT_EQ(timeScale(), 1) << "the dimming's end does not stop time in the next scene";
  }
}

TEST_F(RatePrompt, ThreeWrongTriesInARowRestTheKeysLongerAfterEachMissUntilARightAnswer) {
  // A child tapping at random: free tries, then rests of 5, 10, 20, 40 s and at most a minute.
  const std::pair<int, double> rests[] = {{0, 0}, {2, 0}, {3, 5}, {4, 10}, {5, 20}, {6, 40}, {7, 60}, {40, 60}};
  // From the third miss on the rest is 5 s, doubled with each further miss: the sixth gives 40 s,
  // and the seventh would give 80 s but is held at 60. The entry for 40 misses checks that the
  // limit still holds when plain doubling would have grown enormous.
  for (auto [misses, seconds] : rests) EXPECT_DOUBLE_EQ(ParentalGate::restSeconds(misses), seconds) << misses;

  openAndShow();
  host.tap(at("RateUs/PopUp/RateButton"));
  // The answer is read at each call, because every miss brings a new question.
  auto wrong = [&] { type(gate().answer() == "999" ? "998" : "999"); };
  wrong();
  wrong();
  EXPECT_FALSE(gate().resting());
  EXPECT_FALSE(shown("RateUs/ParentalGate/Rest"));
  wrong();
  EXPECT_TRUE(gate().resting());
  EXPECT_TRUE(shown("RateUs/ParentalGate/Rest")) << "the calm picture of waiting";
  EXPECT_FALSE(at("RateUs/ParentalGate/Key1").get<Button>()->interactable);
  type(gate().answer());
  EXPECT_TRUE(gate().showing()) << "resting keys take nothing, not even the right answer";
  EXPECT_TRUE(gate().typed().empty());
  // The third miss rests the keys for 5 s: 4.8 s falls just short of it and another 0.3 s goes
  // past. The waits below bracket the 10 s of the fourth miss in the same way.
  host.seconds(4.8);  // real time: the prompt has stopped game time
  EXPECT_TRUE(gate().resting());
  host.seconds(0.3);
  EXPECT_FALSE(gate().resting());
  EXPECT_FALSE(shown("RateUs/ParentalGate/Rest"));
  EXPECT_TRUE(at("RateUs/ParentalGate/Key1").get<Button>()->interactable);

  wrong();  // the fourth in a row: twice as long
  host.seconds(9.8);
  EXPECT_TRUE(gate().resting());
  host.seconds(0.3);
  EXPECT_FALSE(gate().resting());

  // Closing the gate and asking again does not wake the keys.
  wrong();
  // This is the fifth miss in a row, worth 20 s. If closing or asking again cleared the rest, a
  // child could skip it with two taps.
  host.tap(at("RateUs/ParentalGate/CloseButton"));
  host.tap(at("RateUs/PopUp/RateButton"));
  ASSERT_TRUE(gate().showing());
  EXPECT_TRUE(gate().resting());
  EXPECT_TRUE(shown("RateUs/ParentalGate/Rest"));
  // The wait counts from the reopened gate, so 20.1 s is enough only if asking again did not start
  // the rest anew.
  host.seconds(20.1);
  type(gate().answer());
  EXPECT_FALSE(gate().showing()) << "passed";
  EXPECT_EQ(ParentalGate::misses(), 0) << "a right answer starts the count again";
}

TEST_F(RatePrompt, GateQuestionsAreThreeDigitsInWordsAndChangeEachTime) {
  // The words are joined by two spaces, and a leading zero is spoken like any other digit.
  EXPECT_EQ(ParentalGate::inWords("741"), "seven  four  one");
  EXPECT_EQ(ParentalGate::inWords("090"), "zero  nine  zero");
  openAndShow();
  std::set<std::string> answers;
  for (int i = 0; i < 20; ++i) {
    // Asking again while a question stands replaces it. The callback does nothing, as no answer is
    // typed here.
    gate().ask([] {});
    ASSERT_EQ(gate().answer().size(), 3u);
    answers.insert(gate().answer());
  }
  // The set drops repeats. Three digits allow at most 1000 answers, so a chance repeat among 20 is
  // tolerated, while a question that hardly changes fails. The fixed seed from openHost keeps the
  // outcome the same on every run.
  EXPECT_GT(answers.size(), 15u);
}

}  // namespace
}  // namespace ll::test
