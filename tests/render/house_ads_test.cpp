// The house adverts: what shows when, where it goes, the card taking the touches and closing
// on its button or by itself, and the request options each call carries.
#include "platform/services/sdl_house_ads.h"

#include <algorithm>

#include "platform/tween/tween.h"
#include "render_fixture.h"

namespace ll::test {
namespace {

// Counts its object's pointer presses.
class PressCounter final : public ComponentOf<PressCounter, Behaviour> {
 public:
  int presses = 0;
  std::string_view typeName() const override { return "PressCounter"; }
  void onPointerDown() override { ++presses; }
};

// Stands for a scene's back handling: counts what it sees of the back key.
class BackWatcher final : public ComponentOf<BackWatcher, Behaviour> {
 public:
  int pressed = 0, heldFrames = 0, released = 0;
  std::string_view typeName() const override { return "BackWatcher"; }
  void update() override {
    const Input& in = world::input();
    pressed += in.keyPressed(Key::Back);
    heldFrames += in.keyHeld(Key::Back);
    released += in.keyReleased(Key::Back);
  }
};

class HouseAdsTest : public RenderFixture {
 protected:
  HouseAdsTest() {
    makeCamera();
    ads.attach(*screen().renderer());
  }
  Vec2 centreOf(HouseAds::Rect r) const { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }
  // Something that takes touches all over the game: a screen-wide collider and a button.
  void coverGameWithTouchables() {
    GameObject& ground = make("ground");
    ground.addComponent<BoxCollider>().size = {15, 10};
    counter = &ground.addComponent<PressCounter>();
    GameObject& canvas = makeCanvas();
    Button& b = make("button", &canvas, {5.5f, 3.5f, 0}).addComponent<Button>();  // under the close button
    b.size = {4, 3};
    b.addListener([this] { ++clicks; });
  }

  HouseAds ads{settings};
  PressCounter* counter = nullptr;
  int clicks = 0;
};

TEST_F(HouseAdsTest, NothingShowsBeforeInitialise) {
  draw();
  const SDL_Color top = at(150, 2);
  ads.showBanner();
  ads.requestInterstitial();
  draw();
  EXPECT_FALSE(ads.bannerShown());
  EXPECT_FALSE(ads.cardShown());
  EXPECT_TRUE(near(at(150, 2), top));
  EXPECT_TRUE(near(at(150, 100), background()));
  ASSERT_EQ(ads.requests().size(), 2u);
  EXPECT_FALSE(ads.requests()[0].served);
  EXPECT_FALSE(ads.requests()[1].served);

  ads.initialise();
  ads.showBanner();
  EXPECT_TRUE(ads.bannerShown());
}

TEST_F(HouseAdsTest, BannerRunsAlongTheTopEdgeAndHides) {
  ads.initialise();
  ads.showBanner();
  draw();
  // 1.2 units of the 10 unit view: the top 24 px, across the view's whole width.
  const HouseAds::Rect r = HouseAds::bannerRect(kW, kH);
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_FLOAT_EQ(r.h, 24);
  EXPECT_FLOAT_EQ(r.w, kW);
  EXPECT_FALSE(near(at(150, 12), background()));
  EXPECT_FALSE(near(at(5, 12), background()));
  EXPECT_TRUE(near(at(150, 30), background()));
  EXPECT_TRUE(near(at(150, 190), background()));  // nothing along the bottom edge

  // On a wider screen it stays at the top, as wide as the view.
  const HouseAds::Rect wide = HouseAds::bannerRect(2400, 1000);
  EXPECT_FLOAT_EQ(wide.y, 0);
  EXPECT_FLOAT_EQ(wide.x, 450);
  EXPECT_FLOAT_EQ(wide.w, 1500);

  ads.hideBanner();
  draw();
  EXPECT_TRUE(near(at(150, 12), background()));
}

TEST_F(HouseAdsTest, CardDimsTheGameAndTakesItsTouches) {
  coverGameWithTouchables();
  ads.initialise();
  ads.requestInterstitial();
  ASSERT_TRUE(ads.cardShown());
  draw();
  // Dimmed around the card, and a close button of at least the touch minimum.
  const SDL_Color dimmed = at(5, 100), bg = background();
  EXPECT_LT(dimmed.b, bg.b - 60) << show(dimmed);
  const HouseAds::Rect close = HouseAds::closeRect(kW, kH);
  EXPECT_GE(close.w, 1.2f * 20);
  // The card itself: white inside its border, lighter than the dimmed game.
  const HouseAds::Rect card = HouseAds::cardRect(kW, kH);
  EXPECT_TRUE(near(at(int(card.x + 5), int(card.y + card.h * 0.9f)), {255, 255, 255, 255}))
      << show(at(int(card.x + 5), int(card.y + card.h * 0.9f)));

  host.tapAt({60, 150});  // on the card, away from the close button
  host.tapAt({5, 5});     // on the dimmed game
  EXPECT_TRUE(ads.cardShown());
  EXPECT_EQ(counter->presses, 0);
  EXPECT_EQ(clicks, 0);
}

TEST_F(HouseAdsTest, CloseButtonClosesTheCardFromTheFirstFrame) {
  coverGameWithTouchables();
  ads.initialise();
  ads.requestInterstitial();
  const Vec2 close = centreOf(HouseAds::closeRect(kW, kH));
  host.pointerDown(close);
  host.frame();
  EXPECT_TRUE(ads.cardShown());  // like a button: it closes on the release
  host.pointerUp();
  host.frame();
  EXPECT_FALSE(ads.cardShown());
  EXPECT_EQ(counter->presses, 0);  // the tap that closed it did not reach the game
  EXPECT_EQ(clicks, 0);

  host.tapAt(close);  // with the card gone, touches reach the game again
  EXPECT_EQ(clicks, 1);
}

TEST_F(HouseAdsTest, BackClosesTheCardAndNeverReachesTheSceneUnderIt) {
  BackWatcher& scene = make("scene").addComponent<BackWatcher>();
  ads.initialise();
  host.frame();  // the watcher starts

  ads.requestInterstitial();
  host.key(Key::Back, true);
  host.frame();
  EXPECT_FALSE(ads.cardShown()) << "back closes the card at once";
  host.frames(5);  // held on after the card went
  host.key(Key::Back, false);
  host.frame();
  EXPECT_EQ(scene.pressed + scene.heldFrames + scene.released, 0) << "the whole press was the card's";

  ads.requestInterstitial();  // the browser's back: down and up between two frames
  world::input().feedKeyTap(Key::Back);
  host.frames(2);
  EXPECT_FALSE(ads.cardShown());
  EXPECT_EQ(scene.pressed + scene.heldFrames + scene.released, 0);

  // A back key held down as the card opens is the card's from then on: the scene does not
  // hear it held nor let go, and the card closes only on a press of its own.
  host.key(Key::Back, true);
  host.frame();
  ASSERT_EQ(scene.pressed, 1);
  ads.requestInterstitial();
  host.frames(3);
  EXPECT_TRUE(ads.cardShown());
  const int held = scene.heldFrames;
  host.key(Key::Back, false);
  host.frames(2);
  EXPECT_EQ(scene.heldFrames, held);
  EXPECT_EQ(scene.released, 0);
  host.backKey();
  EXPECT_FALSE(ads.cardShown());
  EXPECT_EQ(scene.pressed, 1);

  host.backKey();  // with the card gone, back is the scene's again
  EXPECT_EQ(scene.pressed, 2);
  EXPECT_EQ(scene.released, 1);
}

TEST_F(HouseAdsTest, APressThatSlidesOffTheCloseButtonKeepsTheCard) {
  ads.initialise();
  ads.requestInterstitial();
  host.drag(centreOf(HouseAds::closeRect(kW, kH)), {150, 100}, 3);
  EXPECT_TRUE(ads.cardShown());
}

TEST_F(HouseAdsTest, CardClosesByItselfAfterFiveSecondsOfRealTime) {
  ads.initialise();
  world::time().setTimeScale(0);  // a paused game does not hold the card up
  ads.requestInterstitial();
  host.seconds(4.9);
  EXPECT_TRUE(ads.cardShown());
  ads.requestInterstitial();  // a second request while it shows neither restarts nor stacks it
  EXPECT_FALSE(ads.requests().back().served);
  host.seconds(0.15);
  EXPECT_FALSE(ads.cardShown());
  draw();
  EXPECT_TRUE(near(at(5, 100), background()));
}

TEST_F(HouseAdsTest, TheGameUnderTheCardWaitsAndGoesOnWhereItWasWithItsOwnTimeScale) {
  // A tween and a timed routine stand for what the scene does; the card holds both, whatever
  // way it closes, and the scene's own time scale comes back as it was (0.5 here, 0 under the
  // rate prompt), never overwritten.
  GameObject& o = make("mover");
  world::tweens().moveTo(o, {.x = 10.0f, .time = 10.0f, .ease = Ease::Linear});
  ads.initialise();
  for (float scale : {1.0f, 0.5f, 0.0f}) {
    SCOPED_TRACE(scale);
    world::time().setTimeScale(scale);
    const float x = o.position().x;
    const double game = world::time().gameTime();
    ads.requestInterstitial();
    host.seconds(2);
    EXPECT_EQ(o.position().x, x) << "still under the card";
    EXPECT_EQ(world::time().gameTime(), game);
    EXPECT_FLOAT_EQ(world::time().timeScale(), scale) << "the scene's own scale is kept";
    if (scale == 0.5f) {
      host.tapAt(centreOf(HouseAds::closeRect(kW, kH)));
    } else {
      for (int i = 0; i < 400 && ads.cardShown(); ++i) host.frame();  // its own 5 s
    }
    ASSERT_FALSE(ads.cardShown());
    EXPECT_FLOAT_EQ(world::time().timeScale(), scale);
    host.seconds(1);
    EXPECT_NEAR(o.position().x, x + scale, 0.03f) << "on again from where it stood";
  }
}

TEST_F(HouseAdsTest, EveryRequestIsChildDirectedAndNeverPersonalised) {
  const int cases[] = {-1, 1, 0, 2};  // -1: key absent
  for (int consent : cases) {
    SCOPED_TRACE(consent);
    MemorySettings store;
    if (consent >= 0) store.setInt("ConsentSet", consent);
    HouseAds a(store);
    a.initialise();
    a.showBanner();
    a.requestInterstitial();
    a.hideBanner();
    ASSERT_EQ(a.requests().size(), 4u);
    for (const HouseAds::Request& r : a.requests()) {
      EXPECT_TRUE(r.options.childDirected);
      EXPECT_FALSE(r.options.personalised);
    }
    EXPECT_EQ(a.lastOptions(), (AdRequestOptions{false, true}));
  }
}

}  // namespace
}  // namespace ll::test
