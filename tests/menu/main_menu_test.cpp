// The main menu as shipped in scenes/MainMenu.json: privacy notice, advertising set-up, the
// privacy page, the back key, the exit pop-up and the background music.
#include <algorithm>
#include <cmath>

#include "game/flow/menu/main_scriot_main_menu.h"
#include "game/flow/menu/sound_script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bank.h"
#include "platform/render/animation_player.h"
#include "platform/render/ui.h"
#include "platform/scene/scene_file.h"
#include "support/counting_settings.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using Call = RecordingAdService::Call;

// Runs the real menu scene with the outside world replaced: settings that count writes and adverts
// that record their calls. The host drives frames, taps and the back key, and the tests read the
// result from the scene, the log and the two recorders.
class MainMenu : public EngineFixture {
 protected:
  MainMenu() {
    catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
    services().settings = &counting;
    services().ads = &recAds;
    // The bank may already be filled by an earlier test, so the folder is loaded only when the
    // menu music is not found.
    if (!soundBank().find("music_menu")) soundBank().loadFolder(std::string(LL_SOURCE_DIR) + "/assets/sounds");
  }
  // Loading is followed by a frame before the scene is checked. On failure the last engine message
  // is shown, which usually says more than the wrong scene name. The assertion leaves this helper
  // but not the calling test.
  void openMenu() {
    world::loadScene("MainMenu");
    host.frame();
    ASSERT_EQ(world::sceneName(), "MainMenu") << (log::engineMessages().empty() ? "" : log::engineMessages().back());
  }
  // Looks at the whole chain of parents, so a button inside a hidden panel counts as not shown. A
  // missing object also gives false.
  bool shown(const char* path) {
    GameObject* o = world::find(path);
    return o && o->activeInHierarchy();
  }
  // For objects the scene must have: the failed path is reported first, and then the object is
  // used regardless. Use shown() where it may be absent.
  GameObject& at(const char* path) {
    GameObject* o = world::find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // Counts script lines that equal the text exactly, so "Not initialize" is not counted as
  // "initialize".
  int lines(const char* text) {
    const auto& c = log::captured();
    return static_cast<int>(std::count(c.begin(), c.end(), std::string(text)));
  }

  AssetCatalog catalog;
  CountingSettings counting;
  // Is built from the counting store, so it has to stay declared after it.
  RecordingAdService recAds{counting};
};

TEST_F(MainMenu, FirstRunShowsTheNoticeAndAcceptingStoresBothKeysAndStartsAdverts) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    // Scene, run state, log, recorded adverts and settings are all reset, so the second round is a
    // true first run too.
    host.restart();
    resetRunState();
    log::clear();
    recAds.clear();
    counting.inner = MemorySettings();
    net.set(online);
    openMenu();
    EXPECT_TRUE(shown("UI/StartPrivacy"));
    // The line appears only online; without internet the menu says nothing here.
    EXPECT_EQ(lines("Not initialize"), online ? 1 : 0);
    EXPECT_EQ(recAds.count(Call::Initialise), 0);
    host.tap(at("UI/StartPrivacy/AcceptButton"));
    EXPECT_FALSE(shown("UI/StartPrivacy"));
    EXPECT_EQ(counting.getInt("PRIVACY"), 1);
    EXPECT_EQ(counting.getInt("ConsentSet"), 1);
    EXPECT_EQ(recAds.count(Call::Initialise), 1);
    EXPECT_EQ(recAds.count(Call::ShowBanner), 1) << "accepting shows the banner even without internet";
    // ConsentSet is 1 by now, yet the advert options must still say not personalised.
    EXPECT_FALSE(recAds.calls().back().options.personalised) << "accepting the notice is no consent to personal adverts";
    EXPECT_TRUE(recAds.calls().back().options.childDirected);
    EXPECT_EQ(lines("initialize"), 1);
    EXPECT_TRUE(game::mainScriotMainMenu::banner);
  }
}

TEST_F(MainMenu, AdvertisingIsInitialisedOncePerRunAndTheBannerShownOnEveryVisit) {
  // Writing to the inner store skips the counter, so the writes checked below are the menu's own.
  counting.inner.setInt("PRIVACY", 1);
  openMenu();
  EXPECT_FALSE(shown("UI/StartPrivacy"));
  EXPECT_EQ(recAds.count(Call::Initialise), 1);
  EXPECT_EQ(lines("initialize"), 1);
  // The key was already 1, and the menu still writes it once when it sets up advertising.
  EXPECT_EQ(counting.writes["PRIVACY"], 1);
  EXPECT_FALSE(recAds.calls().front().options.personalised) << "no ConsentSet stored: not personalised";
  world::loadScene("LoadingScene");
  host.frame();
  openMenu();
  EXPECT_EQ(recAds.count(Call::Initialise), 1);
  EXPECT_EQ(counting.writes["PRIVACY"], 1) << "not written again";
  EXPECT_EQ(recAds.count(Call::ShowBanner), 3) << "menu, loading screen (banner flag set), menu again";
}

TEST_F(MainMenu, NoInternetWithTheNoticeAcceptedTriesAgainOnTheNextVisit) {
  counting.inner.setInt("PRIVACY", 1);
  // Offline with the notice already accepted means no set-up and no banner, unlike pressing
  // Accept, which does both even offline.
  net.set(false);
  openMenu();
  EXPECT_EQ(recAds.count(Call::Initialise), 0);
  EXPECT_EQ(recAds.count(Call::ShowBanner), 0);
  EXPECT_TRUE(log::captured().empty());
  net.set(true);
  // Loading the scene again gives the menu a second visit in the same run. Set-up must not have
  // been marked as done by the failed try.
  world::loadScene("MainMenu");
  host.frame();
  EXPECT_EQ(recAds.count(Call::Initialise), 1);
}

TEST_F(MainMenu, TheNoticeLetsAParentReadThePolicyFirst) {
  openMenu();
  host.tap(at("UI/StartPrivacy/PolicyButton"));
  EXPECT_TRUE(shown("UI/PrivacyPolicy"));
  EXPECT_TRUE(shown("UI/StartPrivacy")) << "the page lies over the notice";
  host.tap(at("UI/PrivacyPolicy/CloseButton"));
  EXPECT_FALSE(shown("UI/PrivacyPolicy"));
  EXPECT_TRUE(shown("UI/StartPrivacy"));
  EXPECT_FALSE(counting.hasKey("PRIVACY")) << "reading is not accepting";
  host.tap(at("UI/StartPrivacy/AcceptButton"));
  EXPECT_FALSE(shown("UI/StartPrivacy"));
  EXPECT_TRUE(shown("UI/PlayButton"));
}

// What the notice and the policy tell a parent must be what every advert request does: a word
// promising personal adverts, or one missing, fails here as the options change.
TEST_F(MainMenu, TheNoticeAndPolicySayWhatTheAdvertRequestsDo) {
  openMenu();
  // Gives an empty string when there is no text, which then fails the searches for required words
  // below.
  auto shownText = [&](const char* path) {
    const Text* t = at(path).get<Text>();
    return t ? t->text : std::string();
  };
  const std::string notice = shownText("UI/StartPrivacy/Message");
  const std::string policy = shownText("UI/PrivacyPolicy/Body");
  host.tap(at("UI/StartPrivacy/AcceptButton"));
  // Without any recorded call the loop below would pass without checking anything.
  ASSERT_FALSE(recAds.calls().empty());
  for (const RecordingAdService::Record& r : recAds.calls()) {
    ASSERT_FALSE(r.options.personalised) << "the policy says adverts are never personalised";
    ASSERT_TRUE(r.options.childDirected) << "the policy says adverts are for children";
  }
  for (const std::string& words : {notice, policy}) {
    EXPECT_NE(words.find("never personalised"), std::string::npos) << words;
    EXPECT_NE(words.find("suitable for children"), std::string::npos) << words;
    // These two phrases would promise a choice about personal adverts that the requests do not
    // offer.
    EXPECT_EQ(words.find("personalised only"), std::string::npos) << words;
    EXPECT_EQ(words.find("if you agree"), std::string::npos) << words;
  }
  EXPECT_NE(policy.find("sends nothing"), std::string::npos) << policy;
  EXPECT_NE(policy.find("fetch nothing"), std::string::npos) << policy;
}

TEST_F(MainMenu, BackKeyWhileTheNoticeShowsOpensNothing) {
  openMenu();
  // Held for several frames, since the key is seen again on each of them and none may open the
  // pop-up.
  host.holdBack(5);
  EXPECT_FALSE(shown("UI/ExitPopUp"));
  EXPECT_FALSE(shown("UI/ExitDim"));
  EXPECT_EQ(lines("Exit Button Pressed"), 0);
}

TEST_F(MainMenu, HeldBackKeyOpensThePopUpOnceAndHidesTheButtonsOnce) {
  counting.inner.setInt("PRIVACY", 1);
  openMenu();
  EXPECT_FALSE(shown("UI/ExitPopUp"));
  // Six frames with the key down must give one log line and one pop-up, not one per frame.
  host.holdBack(6);
  EXPECT_EQ(lines("Exit Button Pressed"), 1);
  EXPECT_TRUE(shown("UI/ExitPopUp"));
  EXPECT_TRUE(shown("UI/ExitDim"));
  for (const char* b : {"UI/PlayButton", "UI/ExitButton", "UI/PrivacyButton"}) EXPECT_FALSE(shown(b)) << b;
  host.tap(at("UI/ExitPopUp/NoButton"));
  EXPECT_FALSE(shown("UI/ExitPopUp"));
  for (const char* b : {"UI/PlayButton", "UI/ExitButton", "UI/PrivacyButton"}) EXPECT_TRUE(shown(b)) << b;
  // Answering "no" has to leave the app running, checked before the exit button asks again.
  EXPECT_FALSE(app.quitRequested());
  host.tap(at("UI/ExitButton"));
  EXPECT_TRUE(shown("UI/ExitPopUp")) << "the exit button asks the same question";
  host.tap(at("UI/ExitPopUp/YesButton"));
  EXPECT_TRUE(app.quitRequested());
}

TEST_F(MainMenu, StayingIsTheBigInvitingAnswerAndLeavingASmallDoorWellApart) {
  // The notice has just taught that green means "go on": the green play shape stays in the
  // game; leaving is a small grey door on the other side, so a tap anywhere on the big answer
  // (or a finger's width beside it) never reaches it.
  counting.inner.setInt("PRIVACY", 1);
  openMenu();
  host.holdBack(6);
  const GameObject& stay = at("UI/ExitPopUp/NoButton");
  const GameObject& leave = at("UI/ExitPopUp/YesButton");
  EXPECT_EQ(stay.get<Image>()->image, "button_play");
  EXPECT_EQ(leave.get<Image>()->image, "button_leave");
  const Vec2 s = stay.get<Button>()->size, l = leave.get<Button>()->size;
  // Compares areas, so the big answer must cover at least two and a half times the small one.
  EXPECT_GE(s.x * s.y, 2.5f * l.x * l.y) << "the answer to stay is much the bigger";
  EXPECT_GE(l.x, 1.2f) << "still a size a grown-up's finger hits";
  // Distance between the centres less half of each width leaves the free space between the edges.
  // Widths of 3 and 1.4 with centres 4 apart would leave 1.8; overlapping edges give a negative
  // number.
  const float gapX = std::fabs(leave.position().x - stay.position().x) - (s.x + l.x) / 2;
  const float gapY = std::fabs(leave.position().y - stay.position().y) - (s.y + l.y) / 2;
  // Being clear on one axis is enough to keep the buttons apart, so the larger gap counts.
  EXPECT_GE(std::max(gapX, gapY), 1.2f) << "a fingertip apart";
  EXPECT_TRUE(stay.get<AnimationPlayer>() && stay.get<AnimationPlayer>()->enabled()) << "it bobs, inviting";
  // Taps all over the big answer only close the question.
  for (float dx : {-1.1f, 0.0f, 1.1f})
    for (float dy : {-1.1f, 0.0f, 1.1f}) {
      // The tap before closed the question, so it is opened again for each of the nine points.
      host.holdBack(6);
      ASSERT_TRUE(shown("UI/ExitPopUp"));
      const Vec2 c = world::screenPointOf(stay);
      // Offsets are in world units and the screen uses 100 per unit, so 1.1 becomes 110. The y
      // offset is subtracted because screen y grows downwards.
      host.tapAt({c.x + dx * 100, c.y - dy * 100});
      EXPECT_FALSE(shown("UI/ExitPopUp")) << dx << ", " << dy;
      EXPECT_FALSE(app.quitRequested());
    }
}

TEST_F(MainMenu, PrivacyPageTogglesAndTheBackKeyThenOnlyReachesThePopUp) {
  counting.inner.setInt("PRIVACY", 1);
  openMenu();
  host.tap(at("UI/PrivacyButton"));
  EXPECT_TRUE(shown("UI/PrivacyPolicy"));
  for (const char* b : {"UI/PlayButton", "UI/ExitButton", "UI/PrivacyButton"}) EXPECT_FALSE(shown(b)) << b;
  // A released back key alone does not open the exit panel while the page is open ...
  world::input().feedKeyTap(Key::Back);
  // Gives the key's press and release time to be seen by the menu.
  host.frames(2);
  EXPECT_EQ(lines("Exit Button Pressed"), 1) << "... but the pop-up does not look at the page";
  EXPECT_TRUE(shown("UI/ExitPopUp"));
  host.tap(at("UI/ExitPopUp/NoButton"));
  host.tap(at("UI/PrivacyPolicy/CloseButton"));
  EXPECT_FALSE(shown("UI/PrivacyPolicy"));
  // Checked after both the pop-up and the page are closed, so neither may leave the buttons
  // hidden.
  for (const char* b : {"UI/PlayButton", "UI/ExitButton", "UI/PrivacyButton"}) EXPECT_TRUE(shown(b)) << b;
}

TEST_F(MainMenu, ReturningReplacesTheKeptMusicObject) {
  openMenu();
  host.frame();
  // Copies the reference before the scenes change, so the first music object can still be followed
  // once bgMusic names another.
  ObjectRef first = game::soundScript::bgMusic;
  ASSERT_TRUE(first.alive());
  ASSERT_NE(first->get<AudioSource>(), nullptr);
  EXPECT_TRUE(first->get<AudioSource>()->isPlaying());
  world::loadScene("LoadingScene");
  host.frames(2);
  EXPECT_TRUE(first.alive()) << "the music survives the change of scene";
  openMenu();
  host.frames(2);
  // Coming back to the menu must end the old object, or two tracks would play at once.
  EXPECT_FALSE(first.alive());
  ObjectRef second = game::soundScript::bgMusic;
  ASSERT_TRUE(second.alive());
  // The name is the same for both objects, so the handle is what tells them apart.
  EXPECT_NE(second.handle(), first.handle());
  EXPECT_EQ(world::findAll("BackgroundMusic").size(), 1u);
}

TEST_F(MainMenu, TitlePulsesAndTheTrainCrossesInALoop) {
  counting.inner.setInt("PRIVACY", 1);
  openMenu();
  // The title grows to 1.2 in the first second and is back at 1.0 after the next, a pulse of two
  // seconds.
  host.seconds(1.0);
  EXPECT_NEAR(at("Title").localScale().x, 1.2f, 0.02f);
  host.seconds(1.0);
  EXPECT_NEAR(at("Title").localScale().x, 1.0f, 0.02f);
  const float startX = 12;
  host.seconds(2.0);  // 4 s and the opening frame: just past half of the 8 s crossing
  // Adds the opening frame of 1/60 s to the 4 s run: 4.0167 / 8 is about 0.502, which puts the
  // train near x = 12 - 28.32 * 0.502, or -2.22.
  const float pass = (4.0f + 1.0f / 60.0f) / 8.0f;
  EXPECT_NEAR(at("Train").position().x, startX + (-16.32f - startX) * pass, 0.01f);
  // Brings the time to just over 8 s, one frame into the next pass, so the train is back near x =
  // 11.9.
  host.seconds(4.0);
  EXPECT_GT(at("Train").position().x, 10.0f) << "the next pass starts again from the right";
  EXPECT_NEAR(at("Train").position().y, -0.95f, 1e-3);
}

TEST_F(MainMenu, PlayLeadsThroughTheLoadingScreen) {
  counting.inner.setInt("PRIVACY", 1);
  openMenu();
  host.tap(at("UI/PlayButton"));
  // The change of scene does not come at once, so the loop waits for it, but for no more than 120
  // frames, so a broken button fails the test and does not hang it.
  for (int i = 0; i < 120 && world::sceneName() != "LoadingScene"; ++i) host.frame();
  EXPECT_EQ(world::sceneName(), "LoadingScene");
  // Leaving by Play must hide the banner exactly once.
  EXPECT_EQ(recAds.count(Call::HideBanner), 1);
}

}  // namespace
}  // namespace ll::test
