// The loading screen, the fade overlay, the fading scene button and the advert pacing.
#include "flow_fixture.h"

namespace ll::test {
namespace {

using game::GameManager;
using game::LoadingScene;

class Loading : public FlowFixture {};

// The numbers run from 0 to 7, so -1 and 8 are the nearest values outside the table on either
// side.
TEST(LoadingTable, NamesEachSceneNumberAndNothingOutsideIt) {
  const std::pair<int, const char*> table[] = {
      {0, "MainMenu"},         {1, "LoadingScene"},      {2, "SelectionScene"}, {3, "EngineAssembling"},
      {4, "carBoxMakingScene"}, {5, "TrainTrack"},       {6, "DecorationScene"}, {7, "MiniFinalScene"},
  };
  for (auto [n, name] : table) EXPECT_EQ(game::sceneNameForNumber(n), std::optional<std::string>(name));
  EXPECT_EQ(game::sceneNameForNumber(-1), std::nullopt);
  EXPECT_EQ(game::sceneNameForNumber(8), std::nullopt);
}

TEST_F(Loading, LaterLoadSceneCallWinsAndTheBarTakesFiveSeconds) {
  // Both calls come before any frame runs, so the second target replaces the first while the load
  // is still waiting. The zero build count for EngineAssembling further down proves that the first
  // target was dropped and not merely passed through.
  LoadingScene::LoadScene(3);
  LoadingScene::LoadScene(5);
  ASSERT_TRUE(runUntilScene("LoadingScene"));
  EXPECT_EQ(LoadingScene::SceneNumber, 5);
  // At 4.9 s the five-second fill is not yet done. The 30 frames allowed next cover the last tenth
  // of a second, the frame that starts the change and the load itself.
  host.seconds(4.9);
  EXPECT_EQ(world::sceneName(), "LoadingScene");
  ASSERT_TRUE(runUntilScene("TrainTrack", 30));
  EXPECT_EQ(built("EngineAssembling"), 0);
  EXPECT_EQ(log::captured().back(), ".....................Loading The Desired Scene.....................");
}

TEST_F(Loading, PercentageTextFollowsTheFill) {
  LoadingScene::LoadScene(3);
  ASSERT_TRUE(runUntilScene("LoadingScene"));
  // The scene's first frame already filled once; one second of frames from its start.
  host.frames(59);
  // The opening frame and these 59 make 60 fills, one second at 60 frames a second, and 1 s of 5 s
  // is 0.2.
  EXPECT_NEAR(bar()->fillAmount(), 0.2f, 1e-4);
  EXPECT_EQ(percent()->text, "Loading: 20%");
  while (bar()->fillAmount() < 1.0f) host.frame();
  EXPECT_EQ(percent()->text, "Loading: 100%") << "in the very frame the bar fills";
  EXPECT_FALSE(loading()->barFilled) << "the change of scene starts in the next frame";
  host.frame();
  EXPECT_TRUE(loading()->barFilled);
  EXPECT_EQ(fader()->FadingDirection, 1);
  // 0.125 is 12.5 %, which tells rounding a half up (13) from cutting it off or rounding to even
  // (both 12).
  EXPECT_EQ(game::loadingPercentText(0.125f), "Loading: 13%");
  EXPECT_EQ(game::loadingPercentText(0.0f), "Loading: 0%");
  std::string shown = "Loading: 100% and a longer text before";  // written over in place
  // This overload writes into the caller's string. Starting from a longer text shows that no tail
  // of the old content is left behind the new one.
  game::loadingPercentText(0.05f, shown);
  EXPECT_EQ(shown, "Loading: 5%");
}

TEST_F(Loading, AdvertCheckpointDependsOnTheTarget) {
  const char* google = ".....................Google Interstitial Showed.....................";
  const char* house = ".....................House Interstitial Showed.....................";
  struct Case {
    int target;
    bool showVideoAd;
    const char* line;  // nullptr: no checkpoint line for the whole fill
    bool videoAdLeft;
  };
  // The even targets 2, 4 and 6 log the Google line and leave showVideoAd as it was, as the row
  // for 4 shows with the flag set. Targets 3 and 0 log the house line when the flag is set and
  // clear it; 7 without the flag logs neither.
  const Case cases[] = {
      {2, false, google, false}, {4, true, google, true},  {6, false, google, false},
      {3, true, house, false},   {7, false, nullptr, false}, {0, true, house, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The cases share one log and one static flag, so both are set afresh before each load;
    // otherwise the counts would include lines of the case before.
    log::clear();
    LoadingScene::showVideoAd = c.showVideoAd;
    LoadingScene::LoadScene(c.target);
    ASSERT_TRUE(runUntilScene("LoadingScene"));
    // With the fill of the opening frame this makes 59 fills of the 300 in five seconds, about
    // 19.7 %, so the checkpoint at 20 % is still one fill away.
    host.frames(58);
    EXPECT_TRUE(log::captured().empty()) << "nothing before 20 %";
    // 58 frames and another 300 go past the whole fill, so a checkpoint line logged twice or late
    // would be counted too.
    host.seconds(5);
    const auto& lines = log::captured();
    const auto count = [&](const char* l) { return std::count(lines.begin(), lines.end(), std::string(l)); };
    // The sum of both kinds is checked first, so a line of the wrong kind fails the case even when
    // the expected one is there as well.
    EXPECT_EQ(count(google) + count(house), c.line ? 1 : 0);
    if (c.line) {
      EXPECT_EQ(count(c.line), 1);
    }
    EXPECT_EQ(LoadingScene::showVideoAd, c.videoAdLeft);
    EXPECT_EQ(count(".....................Loading The Desired Scene....................."), 1);
  }
}

TEST_F(Loading, NoticeOrOrdinaryTextFromShowAdsAndBannerAroundTheLoadingScreen) {
  // Both flags are set before the load because the loading screen reads them as it opens. It uses
  // up showAds at once, while the banner flag is checked as cleared after the target scene has
  // opened.
  GameManager::showAds = true;
  game::mainScriotMainMenu::banner = true;
  LoadingScene::LoadScene(2);
  ASSERT_TRUE(runUntilScene("LoadingScene"));
  EXPECT_TRUE(world::find("Canvas/adsText")->activeSelf());
  EXPECT_FALSE(world::find("Canvas/numText")->activeSelf());
  EXPECT_FALSE(GameManager::showAds);
  EXPECT_EQ(ads.count(RecordingAdService::Call::ShowBanner), 1);
  ASSERT_TRUE(runUntilScene("SelectionScene"));
  EXPECT_EQ(ads.count(RecordingAdService::Call::HideBanner), 1);
  EXPECT_FALSE(game::mainScriotMainMenu::banner);
  // The second trip sets no flag again, so it shows the ordinary text only if the first trip
  // really cleared showAds.
  LoadingScene::LoadScene(3);
  ASSERT_TRUE(runUntilScene("LoadingScene"));
  EXPECT_TRUE(world::find("Canvas/numText")->activeSelf());
  EXPECT_FALSE(world::find("Canvas/adsText")->activeSelf());
}

TEST_F(Loading, UnknownTargetStaysOnAFullFadedLoadingScreen) {
  // 9 has no entry in the scene table, so there is no name to load. Eight seconds outlast the 5 s
  // fill and the 1.25 s fade, and the build count of 1 shows that the loading screen was not
  // opened again instead.
  LoadingScene::LoadScene(9);
  ASSERT_TRUE(runUntilScene("LoadingScene"));
  host.seconds(8);
  EXPECT_EQ(world::sceneName(), "LoadingScene");
  EXPECT_EQ(bar()->fillAmount(), 1.0f);
  EXPECT_EQ(fader()->a, 1.0f);
  EXPECT_EQ(built("LoadingScene"), 1);
}

TEST_F(Loading, OverlayFadesInAndOutOverOneAndAQuarterSeconds) {
  host.show(std::make_unique<Scene>("Plain"));
  world::createObject("Fader").addComponent<game::ScreenFader>();
  ASSERT_NE(fader(), nullptr);
  EXPECT_EQ(fader()->a, 1.0f);
  // The alpha moves by 0.8 a second (1 / 1.25), so 0.625 s takes it from 1 to 0.5 and the same
  // again to 0.
  host.seconds(0.625);
  EXPECT_NEAR(fader()->a, 0.5f, 0.01f);
  host.seconds(0.625);
  EXPECT_NEAR(fader()->a, 0.0f, 1e-4);
  // The overlay still submits its one quad at alpha 0, and that quad must span the whole screen.
  ASSERT_EQ(world::immediate().quads().size(), 1u);
  const ImmediateQuad& q = world::immediate().quads()[0];
  EXPECT_EQ(q.depth, -1000);
  EXPECT_EQ(q.w, world::screenWidth());
  EXPECT_EQ(q.h, world::screenHeight());
  fader()->FadingDirection = 1;
  host.seconds(1.25);
  EXPECT_NEAR(fader()->a, 1.0f, 1e-4);
  // Ten more frames at 0.8 a second would add about 0.13, so an alpha of exactly 1 shows the clamp
  // at work.
  host.frames(10);
  EXPECT_EQ(fader()->a, 1.0f) << "clamped";
}

TEST_F(Loading, OverlayFadesInRealTimeWhateverTheTimeScaleAndALongFrameSkipsLittle) {
  // A prompt that stops game time (the rate prompt) while a scene fades in must not freeze
  // the fade half-dark; a slowed game fades at the same pace too.
  for (const float scale : {0.0f, 0.25f, 1.0f}) {
    SCOPED_TRACE(scale);
    host.show(std::make_unique<Scene>("Plain"));
    world::createObject("Fader").addComponent<game::ScreenFader>();
    // The scale is set once the overlay exists. At 0 a fade driven by game time would stay at 1,
    // and at 0.25 it would reach only 0.875 after 0.625 s.
    world::time().setTimeScale(scale);
    host.seconds(0.625);
    EXPECT_NEAR(fader()->a, 0.5f, 0.01f);
    host.seconds(0.625);
    EXPECT_NEAR(fader()->a, 0.0f, 1e-4);
    fader()->FadingDirection = 1;
    host.seconds(1.25);
    EXPECT_NEAR(fader()->a, 1.0f, 1e-4);
  }
  world::time().setTimeScale(1);
  // The long frame that opens a scene (its pictures loading) counts as a tenth of a second.
  host.show(std::make_unique<Scene>("Plain"));
  world::createObject("Fader").addComponent<game::ScreenFader>();
  host.frame();
  // The alpha is taken after an ordinary first frame, so the difference below belongs to the long
  // frame alone.
  const float before = fader()->a;
  host.frame(2.0);
  // A frame of 2 s counts as 0.1 s, a drop of 0.08. Uncapped it would be 1.6, and the overlay
  // would vanish in a single frame.
  EXPECT_NEAR(before - fader()->a, 0.8f * 0.1f, 1e-3);
}

TEST_F(Loading, FadeButtonWaitsInRealTimeEvenWhenGameTimeStands) {
  world::loadScene("MainMenu");
  host.frame();
  world::time().setTimeScale(0);
  host.tap(*world::find("Canvas/FadeButton"));
  EXPECT_EQ(fader()->FadingDirection, 1);
  // The two waits bracket the button's delay: nothing is requested after 0.7 s, and everything has
  // happened by 0.82 s. With the time scale at 0, a wait in game time would never end.
  host.seconds(0.7);
  EXPECT_FALSE(world::loadPending());
  EXPECT_FALSE(LoadingScene::showVideoAd);
  host.seconds(0.12);
  EXPECT_TRUE(LoadingScene::showVideoAd);
  EXPECT_EQ(LoadingScene::SceneNumber, 2);
  EXPECT_EQ(ads.count(RecordingAdService::Call::HideBanner), 1);
}

// The button sets the flag before going to target 2, which leaves it set. The flag is static and
// so outlives the scene change, until target 3 answers it with the house line and clears it.
TEST_F(Loading, ShowVideoAdLeftByAButtonToSelectionIsConsumedByALaterTarget) {
  world::loadScene("MainMenu");
  host.frame();
  host.tap(*world::find("Canvas/FadeButton"));
  ASSERT_TRUE(runUntilScene("SelectionScene"));
  EXPECT_TRUE(LoadingScene::showVideoAd) << "targets 2, 4 and 6 leave it set";
  LoadingScene::LoadScene(3);
  ASSERT_TRUE(runUntilScene("EngineAssembling"));
  EXPECT_FALSE(LoadingScene::showVideoAd);
  EXPECT_NE(std::find(log::captured().begin(), log::captured().end(),
                      ".....................House Interstitial Showed....................."),
            log::captured().end());
}

TEST_F(Loading, PacingRunsInACycleOfThreeAcrossAWholeRun) {
  // The script is used without a game object; showAdsOnScene is called directly, and the counter
  // it moves is static.
  game::ShowAdsScript pacing;
  struct Step {
    int before, after;
    bool interstitial;
    bool online;
    bool showAds;
  };
  // Main menu, selection, engine, car body, track, final ride, selection again.
  const Step steps[] = {
      {1, 2, false, true, true}, {2, 0, true, true, true}, {0, 1, false, true, true},
      {1, 2, false, false, false}, {2, 0, true, false, false}, {0, 1, false, true, false},
      {1, 2, false, true, true},
  };
  // The recording service counts over the whole test, so the expected number is a running total
  // and not one per step.
  int requested = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(GameManager::sceneCounter, s.before);
    net.set(s.online);
    pacing.showAdsOnScene();
    EXPECT_EQ(GameManager::sceneCounter, s.after);
    if (s.interstitial) ++requested;
    EXPECT_EQ(ads.count(RecordingAdService::Call::RequestInterstitial), requested);
    EXPECT_EQ(GameManager::showAds, s.showAds);
  }
}

}  // namespace
}  // namespace ll::test
