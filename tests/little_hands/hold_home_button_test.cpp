// The held home button and the back key on a small scene built in code: a short tap leaves
// nothing but shows the ring filling and emptying, a hold lights the ring dot by dot and leaves for the selection through the loading
// screen, sliding off lets go, and the back key leaves at once.
#include "game/little_hands/hold_home_button.h"

#include <algorithm>

#include "game/flow/loading/loading_scene.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::HoldHomeButton;
using game::LoadingScene;

class Home : public EngineFixture {
 protected:
  Home() {
    if (!soundBank().find("ring_empty")) soundBank().loadFolder(std::string(LL_SOURCE_DIR) + "/assets/sounds");
    host.useScenes([this](std::string_view name) {
      loads.emplace_back(name);
      return SceneBuild{std::make_unique<Scene>(std::string(name)), {}};
    });
    makeCamera();
    GameObject& ui = makeCanvas("UI");
    button = &make("Home", &ui, {-6.5f, 4, 0});
    button->addComponent<Image>().size = {1.3f, 1.3f};
    button->addComponent<Button>().size = {1.3f, 1.3f};
    home = &button->addComponent<HoldHomeButton>();
    for (int i = 0; i < 4; ++i) {
      GameObject& dot = make("Dot" + std::to_string(i), button);
      dot.setActive(false);
      home->ring.push_back(ObjectRef(&dot));
    }
    LoadingScene::SceneNumber = 5;
    host.frame();
  }
  int lit() const {
    int n = 0;
    for (const ObjectRef& d : home->ring) n += isActive(d) ? 1 : 0;
    return n;
  }
  Vec2 screenOfButton() const { return world::screenPointOf(*button); }

  GameObject* button;
  HoldHomeButton* home;
  std::vector<std::string> loads;
};

TEST_F(Home, AShortTapDoesNothingAndAHoldLightsTheRingThenLeaves) {
  // A short tap leaves nothing, but the ring shows it wants a hold: it fills on to a third,
  // then empties with a soft sound.
  defaultAudioDevice().reset();
  host.tap(*button);
  EXPECT_TRUE(home->hinting());
  host.seconds(0.25);
  EXPECT_EQ(lit(), 1);
  auto emptied = [] {
    const auto played = defaultAudioDevice().playedNames(0);
    return std::count(played.begin(), played.end(), std::string("ring_empty"));
  };
  EXPECT_EQ(emptied(), 0);
  host.seconds(0.55);
  EXPECT_EQ(lit(), 0);
  EXPECT_FALSE(home->hinting());
  EXPECT_EQ(emptied(), 1);
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(LoadingScene::SceneNumber, 5);

  host.pointerDown(screenOfButton());
  host.seconds(0.8);  // a little over half the hold
  EXPECT_EQ(lit(), 2);
  EXPECT_TRUE(loads.empty());
  host.seconds(0.55);
  EXPECT_EQ(lit(), 3);
  EXPECT_TRUE(loads.empty());
  host.seconds(0.2);
  ASSERT_EQ(loads, std::vector<std::string>{"LoadingScene"});
  EXPECT_EQ(LoadingScene::SceneNumber, 2);
}

TEST_F(Home, LettingGoOrSlidingOffStartsTheHoldAgain) {
  host.pointerDown(screenOfButton());
  host.seconds(1.2);
  host.pointerUp();
  host.seconds(0.8);  // the ring empties
  EXPECT_EQ(lit(), 0);
  host.pointerDown(screenOfButton());
  host.seconds(1.2);
  host.pointerMove({750, 500});  // off the button, still held
  host.seconds(1.0);
  EXPECT_EQ(lit(), 0);
  EXPECT_TRUE(loads.empty());
  host.pointerUp();
  host.frame();

  // A press that began elsewhere and slides onto the button is not a hold of it.
  host.pointerDown({750, 500});
  host.frame();
  host.pointerMove(screenOfButton());
  host.seconds(2);
  EXPECT_TRUE(loads.empty());
}

TEST_F(Home, TheBackKeyLeavesAtOnceAndOnlyOnce) {
  host.backKey();
  host.frames(3);
  host.backKey();
  host.frame();
  ASSERT_EQ(loads, std::vector<std::string>{"LoadingScene"});
  EXPECT_EQ(LoadingScene::SceneNumber, 2);
}

TEST_F(Home, WithoutTheBackKeySetTheKeyIsLeftAlone) {
  home->backKey = false;
  host.backKey();
  host.frames(2);
  EXPECT_TRUE(loads.empty());
}

}  // namespace
}  // namespace ll::test
